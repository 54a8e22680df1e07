// Drop-down lists as a screen reader on Linux reads them: the list's accessible name is the item
// chosen, and its caption comes from the caption label beside it (the label whose buddy it is),
// through the label's "labelled by" relation. The reader says both: "Organismo, REGISTRO CIVIL
// MUNICIPAL". The accessibility bus has no other way to carry a drop-down list's value: the
// selected item of its pop-up list is right only while the list is open.
#pragma once

class QComboBox;
class QWidget;

namespace toolkit
{

// Keeps the accessible name of `list` equal to its current text (the item chosen, or the text
// typed into a list that takes typing; empty while nothing is chosen) from now on, whatever
// changes it: the clerk, the program (signals blocked or not), items added, removed or renamed, a
// new model. Each change of the name is announced to the accessibility bus, so that a screen
// reader that keeps the name it heard hears the new one.
void nameByChoice(QComboBox* list);

// Whether `list` is named by its choice: its accessible interface then gives the item chosen as
// its name at every moment, also between a change made with the list's signals blocked and the
// repaint that announces it.
bool isNamedByChoice(const QComboBox* list);

// Names by their choice every drop-down list within `form` that a caption label names (a label
// whose buddy it is). Lists without a caption label keep the name they were given.
void nameListsByChoice(QWidget* form);

// Drop-down lists tell a screen reader their accessible name as their name (the item chosen when
// they have none) and the item chosen as their value. A list without a caption label keeps a
// caption as its accessible name; one with a caption label is named by the item chosen
// (nameByChoice), the label giving its caption. Installed once; every window that shows
// drop-down lists calls it before they are first asked about.
void nameListsByCaption();

} // namespace toolkit
