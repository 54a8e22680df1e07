// Start-up work that waits for the first picture of a widget.
#include "firstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace toolkit
{

namespace
{

// Watches a widget for its first paint and then hands its steps to the event loop, so that they
// run once the picture has been completed and sent to the screen.
class FirstPaint : public QObject
{
  public:
    explicit FirstPaint(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    bool waiting() const { return !m_steps.empty(); }
    void add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || m_steps.empty())
            return false;
        QTimer::singleShot(0, m_widget, [steps = std::move(m_steps)] {
            for (const auto& step : steps)
                step();
        });
        m_steps.clear();
        m_widget->removeEventFilter(this);
        deleteLater();
        return false;
    }

  private:
    QWidget* m_widget;
    std::vector<std::function<void()>> m_steps;
};

} // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> step)
{
    FirstPaint* watcher = nullptr;
    for (QObject* child : widget->children()) {
        auto* candidate = dynamic_cast<FirstPaint*>(child);
        if (candidate && candidate->waiting())
            watcher = candidate;
    }
    if (!watcher)
        watcher = new FirstPaint(widget);
    watcher->add(std::move(step));
}

} // namespace toolkit
