// The removal question and the window size of the list windows, kept from one run to the next.
#include "app/registerwindows/registertable.h"

#include "reference/windowsizes.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace registerview
{

QString removalQuestion(int number, int year, const QString& file)
{
    return QStringLiteral("¿Desea quitar del registro el paquete %1 de %2 guardado en %3? El archivo no se "
                          "borra; se puede incorporar de nuevo con «Incorporar carpeta…».")
        .arg(QString::number(number), QString::number(year), QDir::toNativeSeparators(file));
}

QString fileGoneMessage(const QString& file)
{
    return QStringLiteral("El archivo %1 ya no existe: se movió, se cambió de nombre o se borró.")
        .arg(QDir::toNativeSeparators(file));
}

QSize fittedSize(const QWidget* window, QSize wanted)
{
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    return reference::fitWindowSize(wanted, screen->availableGeometry().size());
}

namespace
{

// The sizes noted while the program runs, by settings file and window.
QHash<QString, QSize>& notedSizes()
{
    static QHash<QString, QSize> sizes;
    return sizes;
}

const QString kName = QStringLiteral("ostrevia-size-keeper");

QString sizeKey(const QString& settingsPath, const QWidget* window)
{
    return settingsPath + QLatin1Char('\n') + window->objectName();
}

// Notes the size of one window each time it is hidden, and when the program ends with it open.
class SizeKeeper : public QObject
{
  public:
    explicit SizeKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(kName);
        window->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_window->isVisible())
                note();
        });
    }

    const QString& settingsPath() const { return m_settingsPath; }
    void setSettingsPath(const QString& path) { m_settingsPath = path; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide)
            note();
        return QObject::eventFilter(watched, event);
    }

  private:
    void note()
    {
        // A maximised window keeps the size it had before.
        if (m_window->isMaximized() || m_window->isFullScreen())
            return;
        const QSize size = m_window->size();
        notedSizes().insert(sizeKey(m_settingsPath, m_window), size);
        if (m_settingsPath.isEmpty() || size == m_written)
            return;
        // A size that cannot be written is not worth a message: it is kept for the run.
        reference::IniFile ini(m_settingsPath);
        if (reference::writeWindowSize(ini, m_window->objectName(), size))
            m_written = size;
    }

    QWidget* m_window;
    QString m_settingsPath;
    QSize m_written;
};

SizeKeeper* keeperOf(const QWidget* window)
{
    // Only a SizeKeeper bears its name.
    return static_cast<SizeKeeper*>(window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
}

// The size noted for `window`: in the settings file first (another copy of the program may have
// noted one since), then in this run.
std::optional<QSize> notedSize(const QWidget* window, const QString& settingsPath)
{
    std::optional<QSize> noted;
    if (!settingsPath.isEmpty())
        noted = reference::readWindowSize(reference::IniFile(settingsPath), window->objectName());
    if (const auto it = notedSizes().constFind(sizeKey(settingsPath, window));
        !noted && it != notedSizes().constEnd())
        noted = *it;
    return noted;
}

} // namespace

void restoreSize(QWidget* window, QSize wanted)
{
    SizeKeeper* keeper = keeperOf(window);
    if (!keeper)
        keeper = new SizeKeeper(window);
    window->resize(fittedSize(window, notedSize(window, keeper->settingsPath()).value_or(wanted)));
}

void keepAcrossRuns(QWidget* window, const QString& settingsPath)
{
    SizeKeeper* keeper = keeperOf(window);
    if (!keeper)
        return;
    keeper->setSettingsPath(settingsPath);
    if (const std::optional<QSize> noted = notedSize(window, settingsPath))
        window->resize(fittedSize(window, *noted));
}

} // namespace registerview
