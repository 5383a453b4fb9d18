// A file of the rules that reaches for a library: the standard include check refuses it.
#include <QString>
#include <string>
