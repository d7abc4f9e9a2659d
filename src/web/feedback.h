// The feedback form.
#pragma once
#include "overlay/menu.h"

// Opens the settings window on the feedback form.
void openFeedback();

// The row "💬 Feedback senden" whose Enter closes the menu and opens the form.
mItem feedbackMenuItem();
