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

// Watches one window: its size when it is first shown, and noted each time it is hidden.
class SizeKeeper : public QObject
{
  public:
    explicit SizeKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(kName);
        window->installEventFilter(this);
        // The program may end with the window open.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_window->isVisible())
                note();
        });
    }

    void setSettingsPath(const QString& path) { m_settingsPath = path; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show && !m_shown) {
                m_shown = true;
                restore();
            } else if (event->type() == QEvent::Hide) {
                note();
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QString key() const { return m_settingsPath + QLatin1Char('\n') + m_window->objectName(); }

    void restore()
    {
        // The file first: another copy of the program may have noted a size since.
        std::optional<QSize> noted;
        if (!m_settingsPath.isEmpty())
            noted = reference::readWindowSize(reference::IniFile(m_settingsPath), m_window->objectName());
        if (const auto it = notedSizes().constFind(key()); !noted && it != notedSizes().constEnd())
            noted = *it;
        if (noted)
            m_window->resize(fittedSize(m_window, *noted));
    }

    void note()
    {
        // A maximised window keeps the size it had before.
        if (m_window->isMaximized() || m_window->isFullScreen())
            return;
        const QSize size = m_window->size();
        notedSizes().insert(key(), size);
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
    bool m_shown = false;
};

} // namespace

void restoreSize(QWidget* window, QSize wanted)
{
    window->resize(fittedSize(window, wanted));
    if (!window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        new SizeKeeper(window);
}

void keepAcrossRuns(QWidget* window, const QString& settingsPath)
{
    // Only a SizeKeeper bears its name.
    if (auto* keeper =
            static_cast<SizeKeeper*>(window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)))
        keeper->setSettingsPath(settingsPath);
}

} // namespace registerview
