#include "app/dialogs/officedialog.h"

#include "app/widgets/choicename.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace
{

// The connection's test, seen from the thread that runs it.
struct ProbeOutcome {
    reference::Result<QString> result;
};

// The encryptions in the words the clerk sees, with the client library's names behind them.
QString sslModeCaption(const QString& mode)
{
    if (mode == QStringLiteral("verify-full"))
        return QStringLiteral("Cifrado, comprobando el certificado y el nombre del servidor (verify-full)");
    if (mode == QStringLiteral("verify-ca"))
        return QStringLiteral("Cifrado, comprobando el certificado (verify-ca)");
    if (mode == QStringLiteral("require"))
        return QStringLiteral("Cifrado, sin comprobar el certificado (require)");
    if (mode == QStringLiteral("disable"))
        return QStringLiteral("Sin cifrado (disable)");
    return mode;
}

QLineEdit* namedEdit(const QString& objectName, const QString& accessibleName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    return edit;
}

} // namespace

OfficeDialog::OfficeDialog(Probe probe, QWidget* parent) : QDialog(parent), m_probe(std::move(probe))
{
    setObjectName(QStringLiteral("OficinaCompartida"));
    setWindowTitle(QStringLiteral("Oficina compartida"));
    setModal(true);

    m_local = new QRadioButton(QStringLiteral("&Este equipo solo"), this);
    m_local->setObjectName(QStringLiteral("EsteEquipo"));
    m_local->setAccessibleName(QStringLiteral("Este equipo solo"));
    m_shared = new QRadioButton(QStringLiteral("&Oficina compartida"), this);
    m_shared->setObjectName(QStringLiteral("OficinaCompartida"));
    m_shared->setAccessibleName(QStringLiteral("Oficina compartida"));
    auto* place = new QButtonGroup(this);
    place->addButton(m_local);
    place->addButton(m_shared);

    m_host = namedEdit(QStringLiteral("Servidor"), QStringLiteral("Servidor"), this);
    m_host->setPlaceholderText(QStringLiteral("nombre, dirección o carpeta del socket"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("Puerto"));
    m_port->setAccessibleName(QStringLiteral("Puerto"));
    m_port->setRange(1, 65535);
    m_database = namedEdit(QStringLiteral("BaseDatos"), QStringLiteral("Base de datos"), this);
    m_user = namedEdit(QStringLiteral("Usuario"), QStringLiteral("Usuario"), this);
    m_password = namedEdit(QStringLiteral("Contrasena"), QStringLiteral("Contraseña"), this);
    m_password->setEchoMode(QLineEdit::Password);
    m_showPassword = new QCheckBox(QStringLiteral("&Mostrar"), this);
    m_showPassword->setObjectName(QStringLiteral("MostrarContrasena"));
    m_showPassword->setAccessibleName(QStringLiteral("Mostrar la contraseña"));
    m_sslMode = new QComboBox(this);
    m_sslMode->setObjectName(QStringLiteral("Cifrado"));
    // A screen reader hears the list named by the encryption chosen, captioned by its label.
    toolkit::nameListsByCaption();
    toolkit::nameByChoice(m_sslMode);
    m_caFile = namedEdit(QStringLiteral("CertificadoAutoridad"),
                         QStringLiteral("Certificado de la autoridad"), this);
    m_caFile->setPlaceholderText(QStringLiteral("archivo .crt o .pem; vacío: el del sistema"));

    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_showPassword);

    auto* form = new QFormLayout;
    const auto addRow = [this, form](const QString& caption, QWidget* field, QLayout* row = nullptr) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        if (row)
            form->addRow(label, row);
        else
            form->addRow(label, field);
        m_serverFields << label;
    };
    addRow(QStringLiteral("&Servidor:"), m_host);
    addRow(QStringLiteral("&Puerto:"), m_port);
    addRow(QStringLiteral("&Base de datos:"), m_database);
    addRow(QStringLiteral("&Usuario:"), m_user);
    addRow(QStringLiteral("Con&traseña:"), m_password, passwordRow);
    addRow(QStringLiteral("C&ifrado:"), m_sslMode);
    addRow(QStringLiteral("Certificado de la autori&dad:"), m_caFile);
    m_serverFields << m_host << m_port << m_database << m_user << m_password << m_showPassword << m_sslMode
                   << m_caFile;

    m_probeButton = new QPushButton(QStringLiteral("P&robar conexión"), this);
    m_probeButton->setObjectName(QStringLiteral("ProbarConexion"));
    m_probeButton->setAccessibleName(QStringLiteral("Probar conexión"));
    m_scriptButton = new QPushButton(QStringLiteral("S&QL para el administrador"), this);
    m_scriptButton->setObjectName(QStringLiteral("SqlAdministrador"));
    m_scriptButton->setAccessibleName(QStringLiteral("SQL para el administrador"));
    m_serverFields << m_probeButton << m_scriptButton;
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_probeButton);
    tools->addWidget(m_scriptButton);
    tools->addStretch();

    m_outcome = new QLabel(this);
    m_outcome->setObjectName(QStringLiteral("Resultado"));
    m_outcome->setAccessibleName(QStringLiteral("Resultado"));
    m_outcome->setWordWrap(true);
    m_outcome->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_ok = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_ok->setObjectName(QStringLiteral("Aceptar"));
    m_ok->setAccessibleName(QStringLiteral("Aceptar"));
    m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("Cancelar"));
    m_cancel->setAccessibleName(QStringLiteral("Cancelar"));
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_probeButton->setAutoDefault(false);
    m_scriptButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_local);
    layout->addWidget(m_shared);
    layout->addLayout(form);
    layout->addLayout(tools);
    layout->addWidget(m_outcome);
    layout->addLayout(buttons);

    setTabOrder(m_local, m_shared);
    setTabOrder(m_shared, m_host);
    setTabOrder(m_host, m_port);
    setTabOrder(m_port, m_database);
    setTabOrder(m_database, m_user);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_showPassword);
    setTabOrder(m_showPassword, m_sslMode);
    setTabOrder(m_sslMode, m_caFile);
    setTabOrder(m_caFile, m_probeButton);
    setTabOrder(m_probeButton, m_scriptButton);
    setTabOrder(m_scriptButton, m_ok);
    setTabOrder(m_ok, m_cancel);

    connect(m_shared, &QRadioButton::toggled, this, &OfficeDialog::placeChanged);
    connect(m_host, &QLineEdit::textChanged, this, &OfficeDialog::hostChanged);
    connect(m_showPassword, &QCheckBox::toggled, this,
            [this](bool shown) { m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    connect(m_probeButton, &QPushButton::clicked, this, &OfficeDialog::startProbe);
    connect(m_scriptButton, &QPushButton::clicked, this, &OfficeDialog::showScript);
    connect(m_ok, &QPushButton::clicked, this, &OfficeDialog::acceptIfRight);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    fill(desk::OfficeSettings(), QString());
}

OfficeDialog::~OfficeDialog()
{
    // A test still running finishes within its connect timeout; its outcome goes nowhere.
    if (m_thread) {
        m_thread->disconnect(this);
        m_thread->wait();
        delete m_thread;
    }
}

void OfficeDialog::fill(const desk::OfficeSettings& settings, const QString& password)
{
    m_shared->setChecked(settings.shared);
    m_local->setChecked(!settings.shared);
    m_host->setText(settings.host);
    m_port->setValue(settings.port);
    m_database->setText(settings.database);
    m_user->setText(settings.user);
    m_password->setText(password);
    m_showPassword->setChecked(false);
    m_caFile->setText(settings.caFile);
    hostChanged();
    if (const int index = m_sslMode->findData(settings.sslMode); index >= 0)
        m_sslMode->setCurrentIndex(index);
    m_outcome->clear();
    placeChanged();
}

void OfficeDialog::placeChanged()
{
    for (QWidget* field : std::as_const(m_serverFields))
        field->setEnabled(m_shared->isChecked());
    if (m_thread)
        m_probeButton->setEnabled(false);
    hostChanged();
}

void OfficeDialog::hostChanged()
{
    // The modes offered depend on whether the server is a host or a socket folder; the one
    // chosen stays when it is still offered.
    const QString chosen = m_sslMode->currentData().toString();
    const QStringList modes = desk::sslModesFor(m_host->text().trimmed());
    QStringList shown;
    for (int i = 0; i < m_sslMode->count(); ++i)
        shown << m_sslMode->itemData(i).toString();
    const bool same = modes.isEmpty() ? shown == QStringList{QString()} : shown == modes;
    if (!same) {
        m_sslMode->clear();
        if (modes.isEmpty())
            m_sslMode->addItem(QStringLiteral("No se usa en una carpeta local"), QString());
        for (const QString& mode : modes)
            m_sslMode->addItem(sslModeCaption(mode), mode);
        const int index = m_sslMode->findData(chosen);
        m_sslMode->setCurrentIndex(index >= 0 ? index : 0);
    }
    const bool tls = !modes.isEmpty() && m_shared->isChecked();
    m_sslMode->setEnabled(tls);
    m_caFile->setEnabled(tls);
}

OfficeDialog::Answer OfficeDialog::answer() const
{
    Answer answer;
    answer.settings.shared = m_shared->isChecked();
    answer.settings.host = m_host->text().trimmed();
    answer.settings.port = m_port->value();
    answer.settings.database = m_database->text().trimmed();
    answer.settings.user = m_user->text().trimmed();
    answer.settings.sslMode = m_sslMode->currentData().toString();
    answer.settings.caFile =
        desk::sslModesFor(answer.settings.host).isEmpty() ? QString() : m_caFile->text().trimmed();
    answer.password = m_password->text();
    return answer;
}

QString OfficeDialog::outcome() const
{
    return m_outcome->text();
}

void OfficeDialog::showOutcome(const QString& text, bool failed)
{
    m_outcome->setText(text);
    m_outcome->setAccessibleDescription(text);
    m_outcome->setStyleSheet(failed ? QStringLiteral("color: #a00000;") : QString());
}

std::optional<OfficeDialog::Answer> OfficeDialog::ask(const desk::OfficeSettings& current,
                                                      const QString& password)
{
    fill(current, password);
    (current.shared ? m_host : static_cast<QWidget*>(m_local))->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return answer();
}

void OfficeDialog::startProbe()
{
    if (m_thread)
        return;
    const Answer fields = answer();
    desk::OfficeSettings checked = fields.settings;
    checked.shared = true;
    if (const QString problem = desk::officeSettingsProblem(checked); !problem.isEmpty()) {
        showOutcome(problem, true);
        emit probeFinished();
        return;
    }
    showOutcome(QStringLiteral("Probando la conexión…"), false);
    m_probeButton->setEnabled(false);
    auto outcome = std::make_shared<ProbeOutcome>();
    const registry::ServerSettings server = desk::serverSettingsOf(checked, fields.password);
    m_thread = QThread::create([probe = m_probe, server, outcome] { outcome->result = probe(server); });
    connect(m_thread, &QThread::finished, this, [this, outcome] {
        m_thread->deleteLater();
        m_thread = nullptr;
        m_probeButton->setEnabled(m_shared->isChecked());
        if (outcome->result.ok())
            showOutcome(outcome->result.value, false);
        else
            showOutcome(outcome->result.message(), true);
        emit probeFinished();
    });
    m_thread->start();
}

void OfficeDialog::showScript()
{
    const QString script = desk::adminScript(answer().settings, desk::kInstalledSchemaFolder);
    if (!m_scriptWindow) {
        m_scriptWindow = new QDialog(this);
        m_scriptWindow->setObjectName(QStringLiteral("SqlAdministradorVentana"));
        m_scriptWindow->setWindowTitle(QStringLiteral("SQL para el administrador"));
        auto* text = new QPlainTextEdit(m_scriptWindow);
        text->setObjectName(QStringLiteral("Guion"));
        text->setAccessibleName(QStringLiteral("Guion para el administrador"));
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* copy = new QPushButton(QStringLiteral("&Copiar"), m_scriptWindow);
        copy->setObjectName(QStringLiteral("Copiar"));
        copy->setAccessibleName(QStringLiteral("Copiar"));
        auto* close = new QPushButton(QStringLiteral("C&errar"), m_scriptWindow);
        close->setObjectName(QStringLiteral("Cerrar"));
        close->setAccessibleName(QStringLiteral("Cerrar"));
        connect(copy, &QPushButton::clicked, m_scriptWindow,
                [text] { QApplication::clipboard()->setText(text->toPlainText()); });
        connect(close, &QPushButton::clicked, m_scriptWindow, &QDialog::close);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(copy);
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(m_scriptWindow);
        layout->addWidget(text);
        layout->addLayout(buttons);
        m_scriptWindow->resize(720, 480);
    }
    m_scriptWindow->findChild<QPlainTextEdit*>(QStringLiteral("Guion"))->setPlainText(script);
    m_scriptWindow->show();
    m_scriptWindow->raise();
    m_scriptWindow->activateWindow();
}

void OfficeDialog::acceptIfRight()
{
    if (const QString problem = desk::officeSettingsProblem(answer().settings); !problem.isEmpty()) {
        showOutcome(problem, true);
        return;
    }
    accept();
}
