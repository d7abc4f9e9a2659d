// The feedback form. Not built: nothing offers it yet.
#pragma once

// Opens the settings window on the feedback form; nothing yet.
void openFeedback();
