// The feedback form.
#pragma once

// Opens the settings window on the feedback form.
void openFeedback();
