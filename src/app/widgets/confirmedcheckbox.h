// A check box that asks before the clerk changes it.
#pragma once

#include <QCheckBox>
#include <functional>

namespace toolkit
{

// A check box that asks before the clerk changes it: a click or the space bar changes its state
// only when the confirmation agrees. The program's own changes (setChecked) are not asked about.
class ConfirmedCheckBox : public QCheckBox
{
    Q_OBJECT
  public:
    using Confirmation = std::function<bool()>;
    explicit ConfirmedCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {}
    void setConfirmation(Confirmation confirmation) { m_confirmation = std::move(confirmation); }

  protected:
    void nextCheckState() override;

  private:
    Confirmation m_confirmation;
};

} // namespace toolkit
