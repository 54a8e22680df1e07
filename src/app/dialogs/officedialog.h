// "Oficina compartida…": where the register of saved requests is kept, this computer or the
// office's PostgreSQL server, with the server's fields, a test of the connection and the script the
// server's administrator runs. What the fields may hold and the script are the desk's
// (desk/officesettings.h); the dialog only shows them.
#pragma once

#include "desk/officesettings.h"
#include "reference/result.h"
#include "register/requestregister.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QThread;

class OfficeDialog : public QDialog
{
    Q_OBJECT
  public:
    // Connects to a server and says what it found; run in a thread of its own.
    using Probe = std::function<reference::Result<QString>(const registry::ServerSettings&)>;
    using Answer = desk::OfficeChoice;

    explicit OfficeDialog(Probe probe, QWidget* parent = nullptr);
    ~OfficeDialog() override;

    // Shows the dialog modally with `current` and `password`; what the fields hold when it ends
    // with "Aceptar" (after the fields were found right), nothing otherwise.
    std::optional<Answer> ask(const desk::OfficeSettings& current, const QString& password);

    // What the fields hold now.
    Answer answer() const;
    // The last outcome shown: of the test of the connection, or what is wrong with the fields.
    QString outcome() const;
    bool probing() const { return m_thread != nullptr; }
    // The window with the administrator's script, once shown.
    QDialog* scriptWindow() const { return m_scriptWindow; }

  signals:
    // The test of the connection has ended and its outcome is shown.
    void probeFinished();

  private:
    void fill(const desk::OfficeSettings& settings, const QString& password);
    void placeChanged();
    void hostChanged();
    void startProbe();
    void showScript();
    void acceptIfRight();
    void showOutcome(const QString& text, bool failed);

    Probe m_probe;
    QRadioButton* m_local;
    QRadioButton* m_shared;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_showPassword;
    QComboBox* m_sslMode;
    QLineEdit* m_caFile;
    QPushButton* m_probeButton;
    QPushButton* m_scriptButton;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_outcome;
    QList<QWidget*> m_serverFields;
    QThread* m_thread = nullptr;
    QPointer<QDialog> m_scriptWindow;
};
