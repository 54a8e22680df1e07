// The list windows' sizes in the settings file: the value's text, the fit to a screen, the write.
#include "windowsizes.h"

#include "settings.h"

#include <QMargins>

namespace reference
{
namespace
{

constexpr int kLargestSide = 65535;

// A window size is not worth keeping the clerk waiting: another copy holding the lock for longer
// than this (it is saving) just means the size is not noted this time.
constexpr int kLockWaitMs = 500;

// Room for a window's frame and title bar.
constexpr QMargins kFrame(8, 40, 8, 8);

std::optional<int> side(QStringView text)
{
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > kLargestSide)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QSize> parseWindowSize(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype cross = trimmed.indexOf(u'x', 0, Qt::CaseInsensitive);
    if (cross < 0)
        return std::nullopt;
    const std::optional<int> width = side(QStringView(trimmed).left(cross));
    const std::optional<int> height = side(QStringView(trimmed).mid(cross + 1));
    if (!width || !height)
        return std::nullopt;
    return QSize(*width, *height);
}

QString windowSizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QSize fitWindowSize(QSize wanted, QSize available)
{
    if (available.isEmpty())
        return wanted;
    return wanted.boundedTo(available.shrunkBy(kFrame).expandedTo(QSize(1, 1)));
}

std::optional<QSize> readWindowSize(const IniFile& ini, const QString& window)
{
    const Result<IniContent> reading = ini.read();
    if (!reading.ok())
        return std::nullopt;
    return parseWindowSize(reading.value.document.readString(kWindowsSection, window, QString()));
}

bool writeWindowSize(IniFile& ini, const QString& window, QSize size)
{
    if (!size.isValid() || size.isEmpty() || window.isEmpty())
        return false;
    return writeSettingLocked(ini, kWindowsSection, window, windowSizeText(size), kLockWaitMs);
}

} // namespace reference
