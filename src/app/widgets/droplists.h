// Drop-down lists that select only an exactly equal item and keep their items sorted.
#pragma once

#include <QComboBox>
#include <QString>

namespace toolkit
{

// Sets a drop-down list's text from the program: selects the item whose text equals `text`
// exactly (case-sensitive), or no item for the empty text or a text no item equals. Raises no
// selection-changed event of the clerk's (QComboBox::activated).
void setComboText(QComboBox* combo, const QString& text);

// The order of sorted drop-down lists: by whole text, ignoring case (and accents, which sort
// with their base letter); ties in code-point order.
bool sortsBefore(const QString& a, const QString& b);

// Adds `text` to a sorted drop-down list at its place in that order.
void addSortedItem(QComboBox* combo, const QString& text);

} // namespace toolkit
