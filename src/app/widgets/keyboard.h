// The keyboard across the application: keys with modifiers that never type, and Esc out of the menus.
#pragma once

class QKeyEvent;
class QMenuBar;

namespace toolkit
{

// A key pressed with Alt, Ctrl or Meta never types into an editor, a drop-down list or a list of
// the application: a letter that no shortcut took is dropped rather than typed. Characters of the
// AltGr level ("@" on a Spanish keyboard) still type. Installed once for the whole application.
void keepModifiedKeysFromTyping();

// Whether a key event types its text under that rule.
bool typesText(const QKeyEvent& event);

// After Esc closes a menu opened from `menuBar`, the menu bar lets go of the keyboard too, so that
// the control that had the focus before Alt has it again.
void returnFocusOnEscape(QMenuBar* menuBar);

} // namespace toolkit
