// A file of the windows that calls FFmpeg itself: the system include check refuses it.
#include <libavutil/log.h>
#include <QWidget>
