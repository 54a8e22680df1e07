// Drop-down lists that select only an exactly equal item and keep their items sorted.
#include "droplists.h"

namespace toolkit
{

void setComboText(QComboBox* combo, const QString& text)
{
    // Keeps the list's own change signals from reaching listeners until the function returns.
    const QSignalBlocker blocker(combo);
    int index = -1;
    if (!text.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i) == text) {
                index = i;
                break;
            }
        }
    }
    combo->setCurrentIndex(index);
}

static QString sortKey(const QString& text)
{
    // Decomposing splits "É" into "E" and a combining accent; the loop drops the accent and
    // folding leaves "e". In the same way "ñ" sorts as "n".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key.append(c);
    }
    return key.toCaseFolded();
}

bool sortsBefore(const QString& a, const QString& b)
{
    const int byKey = QString::compare(sortKey(a), sortKey(b), Qt::CaseSensitive);
    // "Jose" and "José" share a key, so the texts themselves decide, and only identical texts
    // compare as equal.
    if (byKey != 0)
        return byKey < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void addSortedItem(QComboBox* combo, const QString& text)
{
    // Walks back from the end, which relies on the items being sorted already; an equal text lands
    // after its twin.
    int position = combo->count();
    while (position > 0 && sortsBefore(text, combo->itemText(position - 1)))
        --position;
    const QSignalBlocker blocker(combo);
    const int current = combo->currentIndex();
    combo->insertItem(position, text);
    // A list that was empty selects its first item by itself, so having no selection is restored
    // here.
    if (current < 0)
        combo->setCurrentIndex(-1);
}

} // namespace toolkit
