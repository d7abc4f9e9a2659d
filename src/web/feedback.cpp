#include "web/feedback.h"

void openFeedback() {}
