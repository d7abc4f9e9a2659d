// Media keys, the Windows media flyout and the output volume. Not built: no key hook is installed,
// the flyout is left alone and the volume is not watched.
#pragma once

// The watch on the output volume. Not built: returns at once.
void volumeLoop();
// Installs or removes the media-key hook to match the mediaOverlay setting. GUI thread.
void syncMediaOverlay();
void onMediaKey(int vk);
// Minimises (true) or restores (false) the Windows media flyout.
void setWinOSDHidden(bool hidden);
// Sends a media key press and release.
void sendMediaKey(int vk);
