// The panel tests' canvas and configuration helpers, compiled here too rather than copied.
#include "overlay/paintkit.cpp"
