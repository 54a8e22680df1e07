// Start-up, the controls of the main window, settings at close, the auxiliary windows.
#include "windowcontrols.h"
#include "windowfixture.h"

#include "app/dialogs/aboutwindow.h"
#include "app/dialogs/waitnotice.h"
#include "reference/inifile.h"
#include "support/fullfilesystem.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using StartupTest = WindowFixture;

// Controls are looked up by object name, so renaming one in the form breaks this test even when
// the window looks the same.
TEST_F(StartupTest, WindowHoldsTheNamedControlsWithTheirCaptionsAndPlaces)
{
    FormControls& w = ui;
    // windowTitle() returns the raw text, so Qt's "[*]" placeholder for the modified mark is part
    // of the expected title.
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("Solicitud nueva[*] – Ostrevia Quendar"));
    EXPECT_EQ(w.window->findChild<QWidget*>("ClientArea")->size(), QSize(832, 586));
    struct Expected {
        const char* name;
        const char* caption;
        QRect place;
    };
    // The underlined letter of each button ("&") is pressed with Alt.
    const Expected buttons[] = {{"Ok1", "Añadi&r", {384, 288, 57, 25}},
                                {"Agregar1", "A&gregar", {568, 552, 75, 25}},
                                {"Modificar1", "&Modificar", {696, 552, 75, 25}}};
    for (const auto& e : buttons) {
        auto* button = w.window->findChild<QPushButton*>(e.name);
        // A missing name gives a null pointer. The assertion ends the test before the pointer is
        // used, and the streamed name tells which entry failed.
        ASSERT_NE(button, nullptr) << e.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(button->geometry(), e.place);
    }
    // The empty braces leave the place a null rectangle; the loop below compares captions only.
    const Expected edits[] = {{"LabeledEdit1Label", "Número de folio", {}},
                              {"LabeledEdit5Label", "Número de Identificador", {}},
                              {"LabeledEdit6Label", "Nombre del que hace la solicitud", {}},
                              {"LabeledEdit7Label", "Nombre del especialista o tramitador", {}},
                              {"Label3", "Organismo", {}},
                              {"Label7", "Relación", {}}};
    for (const auto& e : edits) {
        auto* caption = w.window->findChild<QLabel*>(e.name);
        ASSERT_NE(caption, nullptr) << e.name;
        EXPECT_EQ(caption->text(), QString::fromUtf8(e.caption));
    }
    EXPECT_EQ(w.cbtipopaquete->text(), QStringLiteral("Para documentos de estudio"));
    EXPECT_EQ(w.window->findChild<QWidget*>("StringGrid1")->geometry(), QRect(16, 448, 801, 89));
    EXPECT_EQ(w.LabeledEdit1->typingLimit(), 4);
    QStringList titles;
    // The titles are read through the model's header. The list comparison further down also checks
    // their number, so kGridColumns must stay 7 as long as seven titles are expected.
    for (int c = 0; c < request::kGridColumns; ++c)
        titles << w.StringGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_FALSE(w.StringGrid1->horizontalHeader()->isHidden()) << "the titles are the grid's header";
    EXPECT_EQ(personCount(), 0) << "and no row of it";
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Número"), "Nombre", "Primer Apellido", "Segundo Apellido",
                                   "Identificador", "Tipos de documentos", "Cant Doc"}));
    EXPECT_EQ(w.StringGrid1->columnWidth(request::kDocumentosColumn), 215);
    QStringList menu;
    for (QAction* action : w.window->menuBar()->actions())
        menu << action->text();
    // Each entry with its Alt letter.
    EXPECT_EQ(menu, (QStringList{"&Abrir", "&Salvar", "&Imprimir", QStringLiteral("&Documentación"),
                                 QStringLiteral("R&egistro"), QStringLiteral("Im&portar personas…"),
                                 QStringLiteral("&Nueva solicitud")}));
    EXPECT_EQ(w.Sobre1->text(), QStringLiteral("A&cerca de....."));
    EXPECT_EQ(w.Eliminar1->text(), QStringLiteral("Eliminar"));
    EXPECT_EQ(w.Eliminar2->text(), QStringLiteral("Eliminar"));
    EXPECT_EQ(w.SpinEdit1->value(), 1);
    EXPECT_EQ(w.SpinEdit1->maximum(), 1000);
}

// Checks first that the shown window fits the screen, then resizes it three times and compares
// each control with its design place plus the added width (dw) and height (dh).
TEST_F(StartupTest, WindowGrowsTheGridAndNeverOutgrowsTheScreen)
{
    FormControls& w = ui;
    EXPECT_TRUE(w.window->windowFlags() & Qt::WindowMaximizeButtonHint);
    w.window->show();
    // The frame's real size is known only once the window system has shown the window, so the
    // frame is compared after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
    // The test screen is smaller than the form: the window keeps within it, the form scrolls.
    const QRect available = w.window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(w.window->frameGeometry())) << "frame outside the screen's free area";
    EXPECT_EQ(w.window->findChild<QWidget*>("ClientArea")->size(), QSize(832, 586));

    struct Case {
        const char* name;
        QSize extra;
    };
    // With "larger", the client area must become 1032 x 736, the grid 1001 x 239 and its documents
    // column 415 wide. "wider" adds no height, so it catches a control that moves down when only
    // the width changes.
    for (const Case& c : {Case{"design size", {0, 0}}, Case{"larger", {200, 150}}, Case{"wider", {90, 0}}}) {
        SCOPED_TRACE(c.name);
        // The size hint serves as the base because it must give the client area exactly 832 x 586,
        // as the "design size" case demands. Each added pixel then has to reach the client area.
        w.window->resize(w.window->sizeHint() + c.extra);
        // Resizing can leave layout work queued; it is handled here so that the geometries read
        // below are the final ones.
        QApplication::processEvents();
        const int dw = c.extra.width();
        const int dh = c.extra.height();
        EXPECT_EQ(w.window->findChild<QWidget*>("ClientArea")->size(), QSize(832 + dw, 586 + dh));
        EXPECT_EQ(w.StringGrid1->geometry(), QRect(16, 448, 801 + dw, 89 + dh)) << "the grid takes the room";
        // Column 5 takes the whole extra width, while column 1 keeps its 114 pixels.
        EXPECT_EQ(w.StringGrid1->columnWidth(5), 215 + dw) << "and its documents column the width";
        EXPECT_EQ(w.StringGrid1->columnWidth(1), 114);
        // The two buttons follow the lower right corner. The picture and the two edits after them
        // move sideways only, so their y stays fixed in the "larger" case too.
        EXPECT_EQ(w.Agregar1->geometry(), QRect(568 + dw, 552 + dh, 75, 25));
        EXPECT_EQ(w.Modificar1->geometry(), QRect(696 + dw, 552 + dh, 75, 25));
        EXPECT_EQ(w.Image1->geometry(), QRect(528 + dw, 8, 289, 337));
        EXPECT_EQ(w.LabeledEdit6->pos(), QPoint(536 + dw, 376));
        EXPECT_EQ(w.LabeledEdit7->pos(), QPoint(536 + dw, 416));
        EXPECT_EQ(w.Edit1->geometry(), QRect(16, 376, 441, 21)) << "the rest stays where it was";
        EXPECT_EQ(w.ComboBox3->geometry(), QRect(16, 40, 441, 21));
    }
}

TEST_F(StartupTest, ListsAreFilledSortedAndByCategory)
{
    FormControls& w = ui;
    QStringList types;
    for (int i = 0; i < w.ComboBox2->count(); ++i)
        types << w.ComboBox2->itemText(i);
    // Comparing whole lists checks content, order and count at once, so an extra or doubled entry
    // fails as well.
    EXPECT_EQ(types, (QStringList{QStringLiteral("Carné de identidad"), QStringLiteral("Número de factura"),
                                  "Otro pasaporte", "Pasaporte cubano"}));
    QStringList docs;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        docs << w.ComboBox1->itemText(i);
    EXPECT_EQ(docs, (QStringList{"AB:Acta de nacimiento1", "CD:Certificado de matrimonio1",
                                 "EF:Escritura de propiedad1", "Sin Documentos"}));
    EXPECT_EQ(w.ComboBox3->count(), 3);
    EXPECT_EQ(w.ComboBox3->itemText(0), QStringLiteral("ARCHIVO CENTRAL"));
    // Filling a QComboBox normally selects its first item; here no organisation may be preselected
    // until one has been chosen.
    EXPECT_EQ(w.ComboBox3->currentIndex(), -1);
}

// Follows the settings file through a whole cycle: created at start, changed by another writer
// while the window is open, written at close and read again by a new window.
TEST_F(StartupTest, FirstStartCreatesTheSettingsAndCloseWritesThemBack)
{
    const QString ini = path(QStringLiteral("FileInitostrevia.ini"));
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_EQ(setting("Orden_paquete"), "0");
    EXPECT_EQ(setting("Organismo"), "");
    // The clerk picks an organisation, as with the mouse.
    ui.ComboBox3->setCurrentIndex(1);
    // setCurrentIndex() does not raise activated, which Qt keeps for user choices, so the test
    // raises it itself. The index is set first so that a handler finds the new choice in place.
    emit ui.ComboBox3->activated(1);
    // Another copy hands out packages up to 11 meanwhile: the close does not undo them.
    ASSERT_TRUE(reference::IniFile(ini).writeString("Instalacion", "Orden_paquete", "12"));
    // This window started when the file held 0. Writing that old value back would offer numbers
    // already handed out, so the close must save the organisation and leave the 12 alone.
    window->close();
    reference::IniFile file(ini);
    // The section and key are asked for in lower case although they were written with capitals:
    // lookups must ignore letter case.
    EXPECT_EQ(file.readString("instalacion", "orden_paquete", ""), "12");
    EXPECT_EQ(file.readString("Instalacion", "Organismo", ""),
              QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    // The next start selects it again, whatever its letter case in the file.
    reference::IniFile(ini).writeString("Instalacion", "Organismo",
                                        QStringLiteral("dirección provincial de cultura"));
    createWindow();
    EXPECT_EQ(ui.ComboBox3->currentText(), QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    // The stored number is the next one to propose, not the last one used: packages up to 11 are
    // out, the file holds 12, and 12 is proposed.
    EXPECT_EQ(proposedNumber(*window), 12);
}

TEST_F(StartupTest, UnwritableSettingsAtCloseAreReportedAndTheWindowStillCloses)
{
    // A file without any write permission is not written, even by root; a folder in the file's
    // place cannot even be read first, and says so.
    const QString ini = path(QStringLiteral("FileInitostrevia.ini"));
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup));
    window->show();
    // close() returns true only if the window accepted closing, so a failed save must report its
    // error without vetoing the close.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("No se puede escribir en ") + ini});

    // The second window is created while the file is still readable. Only then is the file swapped
    // for a folder, so the failure belongs to the close and not to the start.
    createWindow();
    prompts.clear();
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("FileInitostrevia.ini")));
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts.errors,
              QStringList{QStringLiteral("No se pudo leer %1: es una carpeta, no un archivo").arg(ini)});
}

// Uses three windows on one small disk: the first writes a good file, the second fails to save
// over it, and the third fails to create it.
TEST_F(StartupTest, SettingsOnAFullDiskAreReportedAndKeptAsTheyWere)
{
    SmallFileSystem disk(16);
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs can be mounted only by the superuser; the unwritable settings test covers "
                        "failed writes here";
    WindowEnvironment environment;
    environment.appDir = disk.path() + QLatin1Char('/');
    environment.today = [this] { return today; };
    environment.keepsRegister = false; // the settings alone on the small disk
    const QString ini = disk.path(QStringLiteral("FileInitostrevia.ini"));
    // The number is stored before any window starts, so the first window finds an existing file
    // instead of creating one with 0.
    ASSERT_TRUE(reference::IniFile(ini).writeString("Instalacion", "Orden_paquete", "41"));
    {
        // The inner scope destroys this window before the file is read. Its close leaves the file
        // as the program itself writes it, which gives the baseline for the later byte comparison.
        TForm1 first(prompts, environment);
        first.show();
        first.close();
    }
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(before.contains("Orden_paquete=41"));
    // The disk is filled only after the baseline is read; from here on the settings can still be
    // read but not saved.
    ASSERT_TRUE(disk.fill());

    TForm1 second(prompts, environment);
    EXPECT_EQ(proposedNumber(second), 41);
    second.show();
    EXPECT_TRUE(second.close()) << "the window still closes";
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("No se puede escribir en ") + ini});
    // The same QFile can be opened again because it was closed after the first reading; open()
    // fails on a file that is already open.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes must be identical: a save that emptied the file before noticing the lack of room
    // would lose the 41.
    EXPECT_EQ(file.readAll(), before);
    // No half-written temporary file may stay behind. The Hidden filter makes such a file show up
    // even if its name starts with a dot, as that of the filler does.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".filler"), QStringLiteral("FileInitostrevia.ini")}));

    // A first start on a full disk says the same.
    QFile::remove(ini);
    // Removing the settings gave their room back, so the disk is filled again; otherwise the third
    // window might manage to create the file.
    ASSERT_TRUE(disk.fill());
    prompts.clear();
    // The message is expected straight after construction, without show() or close(), because the
    // settings are created while the window is being built.
    TForm1 third(prompts, environment);
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("No se puede escribir en ") + ini});
}

// A missing file is created at start but not at close: if it vanishes while the window is open,
// the close neither brings it back nor reports an error.
TEST_F(StartupTest, DeletedSettingsFileIsNotWrittenAtClose)
{
    const QString ini = path(QStringLiteral("FileInitostrevia.ini"));
    ASSERT_TRUE(QFile::remove(ini));
    window->close();
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(StartupTest, MissingCatalogIsReportedAndStartUpStillCompletes)
{
    QFile::remove(path("TiposDocs.txt"));
    // The settings are removed too, so that finding them again at the end proves start-up went on
    // past the failed catalog.
    QFile::remove(path("FileInitostrevia.ini"));
    prompts.clear();
    createWindow();
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("No se puede abrir el archivo TiposDocs.txt\n"
                                                         "El archivo o la carpeta no existe.")});
    // This entry does not come from the catalog, so it is offered even when the file is missing.
    EXPECT_EQ(FormControls::items(ui.ComboBox1), QStringList{QStringLiteral("Sin Documentos")})
        << "no document type is offered";
    EXPECT_EQ(ui.ComboBox3->count(), 3) << "the organisations are still loaded";
    EXPECT_TRUE(QFile::exists(path("FileInitostrevia.ini"))) << "the settings are still created";
}

TEST_F(StartupTest, AboutWindowIsOneWindowBroughtToTheFront)
{
    ui.Sobre1->trigger();
    ui.Sobre1->trigger();
    // The second trigger must reuse the first window. The assertion also guards the lookup below,
    // which would give null if no window existed.
    ASSERT_EQ(window->findChildren<TForm3*>().size(), 1);
    const TForm3* about = window->findChild<TForm3*>();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Acerca de Ostrevia Quendar"));
    EXPECT_EQ(unnamedControls(*about), QStringList());
}

// Goes through the cases in order: no help at all, manual only, both files, compiled help that
// does not open, and nothing that opens.
TEST_F(StartupTest, HelpOpensTheCompiledHelpOrElseTheManualOrSaysWhereItIs)
{
    QStringList opened;
    bool desktopOpensChm = true;
    bool desktopOpensHtml = true;
    WindowEnvironment environment;
    environment.appDir = dir.path() + QLatin1Char('/');
    // Every attempt is recorded, even one that fails. The two flags are captured by reference, so
    // changing them later alters the answers given to the window already built.
    environment.openUrl = [&](const QUrl& url) {
        opened << url.toLocalFile();
        return url.toLocalFile().endsWith(".chm") ? desktopOpensChm : desktopOpensHtml;
    };
    // The environment is passed at construction, so the fixture's window is replaced. The controls
    // must be fetched again at once, since the old ones point into the destroyed window.
    window = std::make_unique<TForm1>(prompts, environment);
    ui = FormControls(*window);

    ui.Ayuda1->trigger(); // neither help file nor manual: where it looked, what to install
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(prompts.informed.size(), 1);
    for (const QString& place : {path("Ayuda.chm"), path("manual/index.html")})
        EXPECT_TRUE(prompts.informed[0].contains(QDir::toNativeSeparators(place))) << place.toStdString();
    EXPECT_TRUE(prompts.informed[0].startsWith(QStringLiteral("No se encontró la ayuda del programa.")));
    EXPECT_TRUE(prompts.informed[0].contains(QStringLiteral("paquete ostrevia-quendar")));
    prompts.informed.clear();

    QDir(dir.path()).mkpath("manual");
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. Its content does not matter because openUrl only records the path.
    QFile(path("manual/index.html")).open(QIODevice::WriteOnly);
    ui.Ayuda1->trigger();
    EXPECT_EQ(opened, QStringList{path("manual/index.html")});

    QFile(path("Ayuda.chm")).open(QIODevice::WriteOnly);
    opened.clear();
    ui.Ayuda1->trigger();
    // With both files present the compiled help comes first, and its success stops the search: the
    // manual is not opened as well.
    EXPECT_EQ(opened, QStringList{path("Ayuda.chm")});

    desktopOpensChm = false; // no program for compiled help on this desktop
    opened.clear();
    ui.Ayuda1->trigger();
    // The refused compiled help is followed by the manual in the same trigger, and since that
    // opens, no message is shown.
    EXPECT_EQ(opened, (QStringList{path("Ayuda.chm"), path("manual/index.html")}));
    EXPECT_TRUE(prompts.informed.isEmpty());
    EXPECT_TRUE(prompts.errors.isEmpty());

    // No program opens anything: the clerk is told where the manual is, to open it by hand.
    desktopOpensHtml = false;
    ui.Ayuda1->trigger();
    ASSERT_EQ(prompts.informed.size(), 1);
    EXPECT_TRUE(prompts.informed[0].contains(QDir::toNativeSeparators(path("manual/index.html"))))
        << prompts.informed[0].toStdString();
    EXPECT_TRUE(prompts.informed[0].startsWith(
        QStringLiteral("No hay en este equipo un programa que abra la ayuda")));
    EXPECT_TRUE(prompts.informed[0].contains(QStringLiteral("xdg-utils")));
}
