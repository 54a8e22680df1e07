// The message boxes and file dialogs as the clerk sees them: Spanish words only, the program's
// name as the title, and the answers they give back.
#include "app/dialogs/qtprompts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs `step` once on the next modal window other than `current`, as soon as it is shown.
void onNextModal(const std::function<void(QWidget*)>& step, QWidget* current = nullptr)
{
    // A modal dialog runs its own event loop and holds up the caller, so the step must be armed
    // before the call that opens the dialog. The timer then fires inside that loop. It has no
    // parent and deletes itself once it has found its window.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // The step is captured by value because the function object passed in is usually a temporary,
    // gone before the timer fires. What the step itself captures by reference must still be alive
    // then, which holds as long as the caller is waiting in the dialog.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, current] {
        QWidget* modal = QApplication::activeModalWidget();
        // In nested use the outer dialog is still the active modal widget when the timer starts.
        // Without the check against `current`, a step meant for the second dialog would run on the
        // first.
        if (!modal || modal == current || !modal->isVisible())
            return;
        // Stopped before the step runs, because a step may open a further dialog whose event loop
        // would let this timer fire again and repeat the step. deleteLater() waits until control
        // is back in the present loop, so the running lambda and its captures last through such
        // nested dialogs.
        timer->stop();
        timer->deleteLater();
        step(modal);
    });
    timer->start();
}

// Every text a window shows: its title, captions, buttons with their tool tips and the column
// titles of its lists, without the "&" of the shortcuts.
QStringList shownTexts(QWidget* window)
{
    // The order is fixed: title, labels, buttons, then column titles. The message box tests
    // compare the whole list, as in title, message, "Aceptar".
    QStringList texts = {window->windowTitle()};
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible())
            texts << label->text();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible())
            texts << button->text() << button->toolTip();
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        // A view may have no model, and a file dialog holds more than one view with only the
        // current one visible; the titles of a hidden view are not on screen.
        if (!view->isVisible() || !view->model())
            continue;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            texts << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    // Shortcuts go first, so that a text made only of "&" becomes empty and is dropped by the next
    // step.
    texts.replaceInStrings(QStringLiteral("&"), QString());
    // A null and an empty QString compare equal, so this drops both, such as the tool tip of a
    // button that has none. Otherwise the exact comparisons would have to count the blanks.
    texts.removeAll(QString());
    return texts;
}

// Every text a window holds, shown or not (a printer with other options shows other parts of
// the print dialog): captions, tool tips, tab and group titles and the items of its lists.
QStringList allTexts(QWidget* window)
{
    // The same caption can come up more than once here, and the order follows the kind of widget.
    // Use the result with contains() or englishWords(), not with an exact comparison.
    QStringList texts = {window->windowTitle()};
    // findChildren() gives the descendants and not the window itself, so a tool tip on the window
    // is not collected.
    for (const QWidget* widget : window->findChildren<QWidget*>())
        texts << widget->toolTip();
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QGroupBox* box : window->findChildren<QGroupBox*>())
        texts << box->title();
    for (const QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    for (const QComboBox* list : window->findChildren<QComboBox*>())
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
    // Actions are not widgets, so none of the passes above reaches their texts.
    for (const QAction* action : window->findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    texts.replaceInStrings(QStringLiteral("&"), QString());
    texts.removeAll(QString());
    return texts;
}

// English words of the toolkit's own dialogs.
QStringList englishWords(const QStringList& texts)
{
    // The match is case-sensitive and on whole words: "Off" does not hit the "Office" of "Libro de
    // Microsoft Office Excel", and singular and plural need an entry each. Without the Unicode
    // option an accented letter counts as a word boundary, which matters when adding short words.
    // The pattern is static so that it is built once.
    static const QRegularExpression english(QStringLiteral(
        "\\b(Save|Open|Cancel|Look|File|Files|Yes|OK|Back|Forward|Parent|Create|Folder|Drive|"
        "View|Detail|Name|Size|Type|Date|Modified|exists|replace|Do you|Directory|Print|Printer|"
        "Page|Pages|Set|Specify|Double|Sided|Off|On|Long|Short|side|binding|Advanced|Options|"
        "Properties|Copies|Collate|Reverse|Grayscale|Duplex|Output|Current|Selection|Even|Odd|"
        "Fit|Zoom|width|Next|Previous|First|Last|Show|single|facing|Portrait|Landscape|Job|"
        "Close|Preview|Setup)\\b"));
    // The whole caption is returned, once however many words match, so that a failure shows where
    // the word stands. An empty input also gives an empty result, so a caller must check
    // separately that it collected something.
    QStringList found;
    for (const QString& text : texts)
        if (text.contains(english))
            found << text;
    return found;
}

// Turns a list into the std::string that a test failure message can print.
std::string joined(const QStringList& texts)
{
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// Compares the whole caption without its shortcut mark; text() returns a copy, so the button keeps
// its own. Hidden buttons are passed over, and the result is null when nothing matches, which
// callers use to fall back on Escape.
QAbstractButton* buttonNamed(QWidget* window, const QString& text)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

} // namespace

// Looks only for the two resource files; whether their words reach the screen is left to the
// dialog tests below.
TEST(SpanishDialogsTest, TheToolkitsTranslationAndOursAreBuiltIn)
{
    // So that a machine without the toolkit's translations installed shows Spanish too.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/ostrevia/translations/qtbase_es.qm")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/ostrevia/translations/ostrevia_es.qm")));
}

// Collects the texts of the print dialog and of the properties sheet opened from it while both are
// on screen, then checks them after exec() has returned. The two steps are nested: the outer one
// arms the inner one, clicks the button and finally closes the dialog.
TEST(SpanishDialogsTest, ThePrintDialogWithItsOptionsAndPropertiesSpeaksSpanish)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    QStringList dialogTexts;
    QStringList propertiesTexts;
    onNextModal([&](QWidget* shown) {
        // The options part too, as "Opciones >>" unfolds it.
        if (QAbstractButton* options = buttonNamed(shown, QStringLiteral("Opciones >>")))
            options->click();
        dialogTexts = allTexts(shown);
        auto* properties = shown->findChild<QAbstractButton*>(QStringLiteral("properties"));
        // If the button is absent or disabled, the second list stays empty and the assertion near
        // the end reports that the sheet did not open.
        if (properties && properties->isEnabled()) {
            // Armed before the click, because the sheet's own event loop may keep click() from
            // returning until the sheet closes.
            onNextModal(
                [&](QWidget* sheet) {
                    propertiesTexts = allTexts(sheet);
                    QTest::keyClick(sheet, Qt::Key_Escape);
                },
                shown);
            properties->click();
        }
        // Escape leaves the dialog without printing and lets exec() return.
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    dialog.exec();
    // Checked first, because an empty list would pass the search for English words.
    ASSERT_FALSE(dialogTexts.isEmpty());
    for (const char* word : {"Imprimir", "Páginas", "Impresión a doble cara", "Conjunto de páginas:"})
        EXPECT_TRUE(dialogTexts.contains(QString::fromUtf8(word))) << word << ": " << joined(dialogTexts);
    EXPECT_EQ(englishWords(dialogTexts), QStringList{}) << joined(dialogTexts);
    EXPECT_EQ(englishWords(propertiesTexts), QStringList{}) << joined(propertiesTexts);
    ASSERT_FALSE(propertiesTexts.isEmpty()) << "the printer properties did not open";
    EXPECT_TRUE(propertiesTexts.contains(QStringLiteral("Avanzadas"))) << joined(propertiesTexts);
}

TEST(SpanishDialogsTest, ThePreviewFillsMostOfTheScreenWithThePageAsWideAsTheWindow)
{
    QtPrompts prompts;
    QSize size;
    QRect frame;
    // Starts at a mode other than the expected one, so a preview without a page widget fails the
    // comparison instead of passing by default.
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    QStringList names;
    QStringList texts;
    onNextModal([&](QWidget* preview) {
        // The size leaves out the window frame and frameGeometry() includes it. The first is
        // measured against the screen's share, the second must lie wholly on the screen.
        size = preview->size();
        frame = preview->frameGeometry();
        texts = allTexts(preview);
        if (auto* pages = preview->findChild<QPrintPreviewWidget*>())
            zoom = pages->zoomMode();
        for (QToolBar* bar : preview->findChildren<QToolBar*>()) {
            for (QWidget* control : bar->findChildren<QWidget*>()) {
                // Only controls that Tab can reach need a spoken name here; the others are skipped
                // so that their missing names do not fail the test.
                if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisible())
                    continue;
                if (QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control))
                    names << access->text(QAccessible::Name);
            }
        }
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    prompts.printPreview(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()),
        [](QPagedPaintDevice&) {}, QString());
    // The available area leaves out task bars and the like. With 1920 by 1080 available, the
    // preview must be at least 1536 wide and 810 high.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(size.width(), available.width() * 8 / 10);
    EXPECT_GE(size.height(), available.height() * 3 / 4);
    EXPECT_TRUE(available.contains(frame));
    EXPECT_EQ(zoom, QPrintPreviewWidget::FitToWidth);
    // The page field and the zoom list, named for a screen reader; the zoom value is not a name.
    EXPECT_TRUE(names.contains(QStringLiteral("Página"))) << joined(names);
    EXPECT_TRUE(names.contains(QStringLiteral("Ampliación"))) << joined(names);
    // An empty list would pass this loop unseen, but the two names required above rule that out. A
    // name such as "100%" would be the zoom's value read out in place of its label.
    for (const QString& name : names)
        EXPECT_FALSE(name.isEmpty() || name.endsWith(QLatin1Char('%'))) << joined(names);
    EXPECT_EQ(englishWords(texts), QStringList{}) << joined(texts);
}

TEST(SpanishDialogsTest, ThePrintDialogProposesThePdfBesideTheWorkbook)
{
    QtPrompts prompts;
    // The folder need not exist: the test only reads the proposed name and cancels before anything
    // is written.
    const QString pdf = QStringLiteral("/srv/solicitudes/2026/Paquete 7.pdf");
    QString proposed;
    bool printDialogShown = false;
    onNextModal([&](QWidget* preview) {
        // The print button is the last of the preview's tool bar.
        QAction* print = nullptr;
        // Empty tool bars are skipped, and with several filled ones the last one found decides.
        for (QToolBar* bar : preview->findChildren<QToolBar*>())
            if (!bar->actions().isEmpty())
                print = bar->actions().constLast();
        // The preview has to be closed here too, or printPreview() would go on waiting and the
        // test would never end.
        if (!print) {
            ADD_FAILURE() << "the preview has no print button";
            QTest::keyClick(preview, Qt::Key_Escape);
            return;
        }
        // Armed before the action is triggered, with the preview as `current`, since it is still
        // modal when the timer starts.
        onNextModal(
            [&](QWidget* dialog) {
                printDialogShown = true;
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                    proposed = name->text();
                QTest::keyClick(dialog, Qt::Key_Escape);
                // The preview can take its Escape only after the print dialog above it is gone, so
                // the key is sent a little later. With the preview as context object, the call is
                // dropped if the preview has been destroyed by then.
                QTimer::singleShot(50, preview, [preview] { QTest::keyClick(preview, Qt::Key_Escape); });
            },
            preview);
        print->trigger();
    });
    prompts.printPreview(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()),
        [](QPagedPaintDevice&) {}, pdf);
    // Comes before the name comparison, so that a dialog that never opened is not mistaken for one
    // proposing an empty name.
    ASSERT_TRUE(printDialogShown);
    EXPECT_EQ(proposed, pdf);
}

// The name a screen reader gives the control that has the keyboard.
QString focusName()
{
    // Keeps two failures apart: "(nothing)" means that no widget has the keyboard, an empty string
    // that the focused one has no name for a screen reader.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(nothing)");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(focus);
    return access ? access->text(QAccessible::Name) : QString();
}

TEST(SpanishDialogsTest, ThePreviewPrintsFromTheKeyboardAlone)
{
    // How the clerk reaches "Imprimir": Tab round the preview's controls, then Enter or the space
    // bar; or Ctrl+P wherever the keyboard is.
    struct Case {
        // `how` labels the failures, `tab` says whether to walk round the controls first, and
        // `key` with `modifiers` is what should then start the printing.
        const char* how;
        bool tab;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"Tab, Enter", true, Qt::Key_Return, Qt::NoModifier},
                          Case{"Tab, space", true, Qt::Key_Space, Qt::NoModifier},
                          Case{"Ctrl+P", false, Qt::Key_P, Qt::ControlModifier}}) {
        SCOPED_TRACE(c.how);
        QtPrompts prompts;
        QStringList cycle;
        QString tooltip;
        bool printDialogShown = false;
        onNextModal([&](QWidget* preview) {
            // A window can be visible before it is active, and until then no widget has the
            // keyboard.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }));
            // The keyboard starts on the page shown.
            cycle << focusName();
            if (c.tab) {
                // One whole round of Tab: every stop on the way, until "Imprimir" comes round again.
                for (int presses = 0; presses < 12; ++presses) {
                    QWidget* at = QApplication::focusWidget();
                    if (!at)
                        break;
                    QTest::keyClick(at, Qt::Key_Tab);
                    cycle << focusName();
                    // Stopping at the second "Imprimir" records one complete round and leaves the
                    // keyboard on the button, where Enter or the space bar is then pressed.
                    if (cycle.count(QStringLiteral("Imprimir")) == 2)
                        break;
                }
                if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
                    tooltip = button->toolTip();
            }
            onNextModal(
                [&printDialogShown, preview](QWidget* dialog) {
                    // The dialog must be a child of the preview; one opened under another parent
                    // counts as not shown.
                    printDialogShown = dialog->parentWidget() == preview;
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    QTimer::singleShot(50, preview, [preview] { QTest::keyClick(preview, Qt::Key_Escape); });
                },
                preview);
            // Asked again because Tab has moved the keyboard. In the Ctrl+P case it is still where
            // the preview put it, and without any focus the key goes to the preview itself.
            QWidget* keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : preview;
            QTest::keyClick(keyboard, c.key, c.modifiers);
            // A key that printed nothing leaves the preview open: it is closed so the test goes on.
            QTimer::singleShot(3000, preview, [preview] {
                // Acts only while the preview is the top modal window, so a print dialog still
                // open above it is not disturbed.
                if (QApplication::activeModalWidget() == preview)
                    QTest::keyClick(preview, Qt::Key_Escape);
            });
        });
        prompts.printPreview(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()),
            [](QPagedPaintDevice&) {}, QString());
        EXPECT_TRUE(printDialogShown) << "the print dialog did not open over the preview";
        // The Ctrl+P case makes no round: its list holds just the starting name and its tool tip
        // is empty.
        if (c.tab) {
            // The pages, the zoom, the page number and the print button, each named; nothing else
            // of the tool bar.
            EXPECT_EQ(cycle.value(0), QStringLiteral("Vista de la página")) << joined(cycle);
            // Takes what follows the first "Imprimir". With it at index 3 of eight names, mid(4)
            // gives the last four. If it never came, indexOf() gives -1, the whole list is
            // compared and the test fails.
            const QStringList round = cycle.mid(cycle.indexOf(QStringLiteral("Imprimir")) + 1);
            EXPECT_EQ(round, (QStringList{QStringLiteral("Vista de la página"), QStringLiteral("Ampliación"),
                                          QStringLiteral("Página"), QStringLiteral("Imprimir")}))
                << joined(cycle);
            // The tool tip was read while the button had the keyboard, at the end of the round.
            EXPECT_TRUE(tooltip.contains(QStringLiteral("Ctrl+P"))) << tooltip.toStdString();
        }
    }
}

TEST(SpanishDialogsTest, MessageBoxesSpeakSpanishUnderTheProgramsName)
{
    QtPrompts prompts;
    QStringList texts;
    // The texts are read before the key is sent, since the key closes the box.
    onNextModal([&](QWidget* box) {
        texts = shownTexts(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    prompts.inform(QStringLiteral("Debe haber algún documento"));
    EXPECT_EQ(texts,
              (QStringList{"Ostrevia Quendar", QStringLiteral("Debe haber algún documento"), "Aceptar"}));

    struct Case {
        const char* press;
        Prompts::Answer expected;
    };
    // The last case has no caption. No button matches the empty text, so the box gets Escape,
    // which has to count as "Cancelar".
    for (const Case& c : {Case{"Sí", Prompts::Answer::Yes}, Case{"No", Prompts::Answer::No},
                          Case{"Cancelar", Prompts::Answer::Cancel}, Case{"", Prompts::Answer::Cancel}}) {
        SCOPED_TRACE(c.press);
        // Capturing `c` by reference works because askYesNoCancel() returns only after the box has
        // closed, within the same pass of the loop.
        onNextModal([&](QWidget* box) {
            texts = shownTexts(box);
            if (QAbstractButton* button = buttonNamed(box, QString::fromUtf8(c.press)))
                button->click();
            else
                QTest::keyClick(box, Qt::Key_Escape); // the box closed without an answer
        });
        EXPECT_EQ(prompts.askYesNoCancel(QStringLiteral("¿Desea guardar los cambios efectuados?")),
                  c.expected);
        EXPECT_EQ(texts,
                  (QStringList{"Ostrevia Quendar", QStringLiteral("¿Desea guardar los cambios efectuados?"),
                               QStringLiteral("Sí"), "No", "Cancelar"}));
    }
}

// A question whose "Sí" would repeat a package number or a person: Enter and Escape answer "No",
// only "Sí" itself (clicked, or its letter) goes on.
TEST(SpanishDialogsTest, AQuestionThatCouldRepeatANumberAnswersNoToEnterAndEscape)
{
    QtPrompts prompts;
    const QString question =
        QStringLiteral("El paquete 3 de 2026 ya se guardó el 16/12/2026 en /datos/p3.xls. ¿Desea guardar "
                       "esta solicitud con el mismo número?");
    // Each case carries its own way of answering, since keys and clicks take different calls;
    // `expected` is true only where the clerk clearly chose "Sí".
    struct Case {
        const char* what;
        std::function<void(QWidget*)> press;
        bool expected;
    };
    const Case cases[] = {
        {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, false},
        {"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"S", [](QWidget* box) { QTest::keyClick(box, Qt::Key_S); }, true},
        {"Sí clicked", [](QWidget* box) { buttonNamed(box, QStringLiteral("Sí"))->click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList texts;
        onNextModal([&](QWidget* box) {
            texts = shownTexts(box);
            c.press(box);
        });
        EXPECT_EQ(prompts.askYesNoDefaultNo(question), c.expected);
        // The exact list also shows that this question offers no "Cancelar", unlike the
        // three-button one.
        EXPECT_EQ(texts, (QStringList{"Ostrevia Quendar", question, QStringLiteral("Sí"), "No"}));
    }
}

TEST(SpanishDialogsTest, FileDialogsAndTheirOverwriteQuestionSpeakSpanish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The current folder belongs to the whole process, so it is remembered here for the last line
    // to put back. The save dialog is expected to start in the temporary folder, which is why a
    // bare file name is enough below.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // An empty file will do: its presence alone is what brings up the overwrite question.
    QFile existing(dir.filePath(QStringLiteral("viejo.xls")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    QtPrompts prompts;
    QStringList saveTexts;
    QStringList questionTexts;
    onNextModal([&](QWidget* dialog) {
        saveTexts = shownTexts(dialog);
        // Armed before Return is pressed further down, because that key opens the question on top
        // of the file dialog.
        onNextModal(
            [&](QWidget* question) {
                questionTexts = shownTexts(question);
                if (QAbstractButton* yes = buttonNamed(question, QStringLiteral("Sí")))
                    yes->click();
                else
                    QTest::keyClick(question, Qt::Key_Escape);
            },
            dialog);
        // This is the object name inside the toolkit's own file dialog; a dialog drawn by the
        // system would have no such child.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed without its extension on purpose: both the overwrite question and the returned
        // path must say "viejo.xls".
        name->setText(QStringLiteral("viejo"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen = prompts.saveFileName(QStringLiteral("'Libro de Microsoft Office Excel' (*.xls)"));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("viejo.xls")));
    EXPECT_TRUE(saveTexts.contains(QStringLiteral("Guardar como"))) << joined(saveTexts);
    for (const char* word : {"Buscar en:", "Nombre de archivo:", "Tipo de archivo:", "Guardar", "Cancelar"})
        EXPECT_TRUE(saveTexts.contains(QString::fromUtf8(word))) << word << ": " << joined(saveTexts);
    EXPECT_EQ(englishWords(saveTexts), QStringList{}) << joined(saveTexts);
    ASSERT_FALSE(questionTexts.isEmpty()) << "no overwrite question";
    // Exactly one of the question's texts may name the file, so the title and the buttons must not
    // repeat it.
    EXPECT_TRUE(questionTexts.filter(QStringLiteral("viejo.xls")).size() == 1) << joined(questionTexts);
    EXPECT_EQ(englishWords(questionTexts), QStringList{}) << joined(questionTexts);

    QStringList openTexts;
    QStringList types;
    // Made only now, for the open dialog's type column.
    QDir(dir.path()).mkdir(QStringLiteral("carpeta"));
    onNextModal([&](QWidget* dialog) {
        openTexts = shownTexts(dialog);
        if (auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            openTexts << list->currentText();
        // The detailed view names each entry's type: a folder is a "Carpeta".
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (model) {
            // The model reads the disk in the background, so the type may still be empty at first;
            // the wait gives it up to three seconds.
            const QModelIndex folder = model->index(dir.filePath(QStringLiteral("carpeta")));
            (void)QTest::qWaitFor([&] { return !model->type(folder).isEmpty(); }, 3000);
            // Column 2 is the type column of QFileSystemModel, so its title is checked for English
            // along with the folder's type.
            types << model->type(folder) << model->headerData(2, Qt::Horizontal).toString();
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape must come back as an empty name, which is how a cancelled choice is told from a
    // chosen file.
    EXPECT_EQ(prompts.openFileName(QStringLiteral("'Libro de Microsoft Office Excel ' (*.xls)")), QString());
    EXPECT_TRUE(openTexts.contains(QStringLiteral("Abrir"))) << joined(openTexts);
    // The file type without the quotes that the form's filter carries.
    EXPECT_TRUE(openTexts.contains(QStringLiteral("Libro de Microsoft Office Excel (*.xls)")))
        << joined(openTexts);
    EXPECT_EQ(englishWords(openTexts), QStringList{}) << joined(openTexts);
    // value(0) yields an empty string when the list is empty, so a dialog without a model fails
    // here instead of reading out of range.
    EXPECT_EQ(types.value(0), QStringLiteral("Carpeta"));
    EXPECT_EQ(englishWords(types), QStringList{}) << joined(types);
    // Left before the temporary folder is removed at the end of the scope, as some systems refuse
    // to delete a process's current folder.
    QDir::setCurrent(previous);
}
