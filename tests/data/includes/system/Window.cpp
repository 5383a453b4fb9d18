// A file of the windows that calls the system itself: the system include check refuses it.
#include <unistd.h>
#include <QWidget>
