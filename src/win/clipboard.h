// The clipboard in any format, for what is not plain text (setClipboardText in win/win32.h), and
// plain text owned by the message window.
#pragma once
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

// Replaces the clipboard's content with the bytes in that format. The memory is made ready before
// the clipboard is opened; false when anything fails, and then the text that was there stays.
bool setClipboardBytes(HWND owner, UINT format, const void* data, size_t size);
// Stands in for SetClipboardData (tests force a failure); an empty function restores the real one.
void setClipboardSetter(std::function<HANDLE(UINT, HANDLE)> fn);
// Puts the text on the clipboard as Unicode text, owned by the message window; nothing when the
// clipboard cannot be opened.
void setClipboard(const std::string& text);
