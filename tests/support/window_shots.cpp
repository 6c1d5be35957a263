// window_shots OUTDIR: a picture of every window of the desktop module on an installation
// (MIRAX_HOME), each opened the way a user reaches it, saved as OUTDIR/<way in>.png. Two
// builds compare by their pictures (scripts/proof). Needs a display: run it under xvfb-run.
//
// What would change from run to run is kept out: the user is "DEMO", the main window has a
// fixed size, the mouse rests outside every window, the text cursor does not blink, and the
// "Data" column of the SAGRES status list (the day the files were written) is painted over.
// A window that opens where none was expected is saved too and fails the run.

#include "app/ui/application.h"
#include "app/ui/frm_package.h"
#include "app/ui/frm_principal.h"
#include "app/ui/translations.h"
#include "base/ui/gui_messenger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>

using namespace mirax::app;

namespace {

constexpr int kWaitMs = 20000; // for a window to open, or a run to end

QString g_outDir;
int g_failures = 0;

void fail(const QString &text)
{
    std::fprintf(stderr, "window_shots: %s\n", qPrintable(text));
    ++g_failures;
}

void settle(QWidget *w)
{
    if (w->isWindow() && w->isVisible() && !QTest::qWaitForWindowExposed(w, 5000))
        fail(w->objectName() + QStringLiteral(": never exposed"));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void save(const QImage &image, const QString &name)
{
    if (image.isNull() || !image.save(g_outDir + name + QStringLiteral(".png")))
        fail(name + QStringLiteral(": picture not written"));
}

void shoot(QWidget *w, const QString &name)
{
    settle(w);
    save(w->grab().toImage(), name);
}

template<typename T = QWidget>
T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        fail(parent->objectName() + QStringLiteral(": no ") + QString::fromLatin1(name));
    return found;
}

void click(QWidget *parent, const char *button)
{
    if (auto *b = child<QAbstractButton>(parent, button))
        b->click();
}

void closeWindow(QWidget *w)
{
    if (!w->isVisible()) // its own button closed it
        return;
    if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->reject();
    else
        w->close();
}

// The modal windows caught by modal(), so the watchdog leaves them alone.
QList<QPointer<QWidget>> g_claimed;

// Runs `open`, which opens modal windows one after the other (and usually waits in the event
// loop of the first until it closes): each is saved under its name in `names` and closed;
// `inside` runs in the first one before it closes.
void modal(const QStringList &names, const std::function<void()> &open,
    const std::function<void(QWidget *)> &inside = {})
{
    const QPointer<QWidget> outer = QApplication::activeModalWidget();
    auto caught = std::make_shared<qsizetype>(0);
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        if (*caught == names.size() || timer->elapsed() >= kWaitMs)
            return; // a poll left over after the wait ended
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != outer && !g_claimed.contains(w)) {
            const qsizetype i = (*caught)++;
            g_claimed << w;
            shoot(w, names.at(i));
            if (i == 0 && inside)
                inside(w);
            closeWindow(w);
        }
        QTimer::singleShot(20, *poll);
    };
    QTimer::singleShot(0, *poll);
    open();
    while (*caught < names.size() && timer->elapsed() < kWaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    *poll = [] {}; // breaks the cycle; a poll still queued does nothing
    for (qsizetype i = *caught; i < names.size(); ++i)
        fail(names.at(i) + QStringLiteral(": no window opened"));
}

void modal(const QString &name, const std::function<void()> &open,
    const std::function<void(QWidget *)> &inside = {})
{
    modal(QStringList {name}, open, inside);
}

// A modal window nobody asked for (a message in the way) would wait for ever: saved, closed,
// and the run fails.
void startWatchdog()
{
    auto *watchdog = new QTimer(qApp);
    auto waiting = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<QElapsedTimer>();
    QObject::connect(watchdog, &QTimer::timeout, [=] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || g_claimed.contains(w)) {
            *waiting = nullptr;
            return;
        }
        if (*waiting != w) {
            *waiting = w;
            since->start();
        } else if (since->elapsed() > 3000) {
            static int n = 0;
            const QString name = QStringLiteral("inesperada-%1").arg(++n);
            fail(name + QStringLiteral(": a window nobody opened (") + w->windowTitle()
                + QLatin1Char(')'));
            g_claimed << w;
            save(w->grab().toImage(), name);
            closeWindow(w);
        }
    });
    watchdog->start(500);
}

QTreeWidgetItem *catalogueRow(QTreeWidget *list, const QString &anexo)
{
    const auto found = list->findItems(anexo, Qt::MatchExactly, 0);
    if (found.isEmpty())
        fail(QStringLiteral("no catalogue row ") + anexo);
    return found.value(0);
}

// A click on the catalogue row as the user clicks it (the page reacts to the release).
void clickRow(QTreeWidget *list, const QString &anexo)
{
    if (QTreeWidgetItem *item = catalogueRow(list, anexo)) {
        list->scrollToItem(item);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
}

// The window of an annex row, and what its buttons open.
void annexWindows(QTreeWidget *list)
{
    const auto row = [list](const char *numeral) {
        return
            [list, numeral] { clickRow(list, QStringLiteral("ANEXO ") + QLatin1String(numeral)); };
    };
    modal(QStringLiteral("anexo-I"), row("I"), [](QWidget *dialog) {
        modal(QStringLiteral("anexo-I-conta"), [dialog] { click(dialog, "BitBtn2"); });
        modal(QStringLiteral("anexo-I-visualizar"), [dialog] { click(dialog, "btnOK"); });
    });
    modal(QStringLiteral("anexo-II"), row("II"), [](QWidget *dialog) {
        modal(QStringLiteral("anexo-II-destino"), [dialog] { click(dialog, "BtnCoDestino"); });
    });
    // Computed at once: the wait window stays up behind the preview.
    modal(QStringLiteral("anexo-III-visualizar"), row("III"), [](QWidget *) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("frmaguarde"))
                return shoot(w, QStringLiteral("anexo-III-aguarde"));
        fail(QStringLiteral("anexo-III: no wait window"));
    });
    modal(QStringLiteral("anexo-VII"), row("VII"));
    modal(QStringLiteral("anexo-IX"), row("IX"));
    modal(QStringLiteral("anexo-XII"), row("XII")); // printed by another module: a message
    modal(QStringLiteral("anexo-XVI"), row("XVI"));
}

// The SAGRES page before and after a run of March, and the error report of that run.
void sagresWindows(TFrmPrincipal &window)
{
    click(&window, "SpeedButton3");
    shoot(&window, QStringLiteral("principal-sagres"));
    QWidget *page = child(&window, "tabGera");
    if (!page)
        return;
    // The entity is chosen from the lookup: its first row, which has no managing unit (a
    // reminder says so).
    modal(
        {QStringLiteral("sagres-entidade"), QStringLiteral("sagres-entidade-aviso")},
        [page] { click(page, "btnEntidade"); }, [](QWidget *lookup) { click(lookup, "btnOk"); });
    if (auto *month = child<QComboBox>(page, "cboMesSAGRES"))
        month->setCurrentIndex(2);
    // The run ends with its message: files with errors.
    modal(QStringLiteral("sagres-gerado-mensagem"), [page] { click(page, "btnGeraArq"); });
    if (auto *errors = child(page, "btnVisualizar")) {
        QElapsedTimer timer;
        timer.start();
        while (!errors->isVisibleTo(page) && timer.elapsed() < kWaitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!errors->isVisibleTo(page))
            fail(QStringLiteral("sagres: the run did not end with errors to show"));
    }
    QImage image = window.grab().toImage();
    if (auto *list = child<QTreeWidget>(page, "lstStatus")) {
        for (int column = 0; column < list->columnCount(); ++column) {
            if (list->headerItem()->text(column) != QLatin1String("Data"))
                continue;
            const QPoint at = list->viewport()->mapTo(
                &window, QPoint(list->header()->sectionViewportPosition(column), 0));
            QPainter p(&image);
            p.fillRect(
                QRect(at, QSize(list->header()->sectionSize(column), list->viewport()->height())),
                Qt::darkGray);
        }
    }
    save(image, QStringLiteral("principal-sagres-gerado"));
    modal(
        QStringLiteral("sagres-erros"), [page] { click(page, "btnVisualizar"); },
        [](QWidget *dialog) {
            modal(QStringLiteral("sagres-erros-visualizar"),
                [dialog] { click(dialog, "btnImprimir"); });
        });
}

void menuWindows(TFrmPrincipal &window)
{
    for (const char *name : {"mnuConfiguracao", "mnuRelacionamento", "mnuUtilitarios"})
        if (auto *menu = child<QMenu>(&window, name))
            save(menu->grab().toImage(), QStringLiteral("menu-") + QLatin1String(name));
    const auto trigger = [&window](const char *name) {
        return [&window, name] {
            if (auto *action = window.findChild<QAction *>(QLatin1String(name)))
                action->trigger();
            else
                fail(QStringLiteral("no menu item ") + QLatin1String(name));
        };
    };
    // F1 on a row: the list of codes to relate it to.
    const auto openList = [](const char *name, const char *grid) {
        return [name, grid](QWidget *dialog) {
            modal(QLatin1String(name), [dialog, grid] {
                if (auto *view = child<QTableView>(dialog, grid)) {
                    view->setFocus();
                    QTest::keyClick(view, Qt::Key_F1);
                }
            });
        };
    };
    modal(QStringLiteral("mnuParametros"), trigger("mnuParametros"));
    modal(QStringLiteral("mnuContaCorrente"), trigger("mnuContaCorrente"));
    modal(QStringLiteral("mnuElenco"), trigger("mnuElenco"));
    modal(QStringLiteral("mnuEntidades"), trigger("mnuEntidades"));
    modal(QStringLiteral("mnuRecExtra"), trigger("mnuRecExtra"),
        openList("mnuRecExtra-lista", "wwDBGrid1"));
    modal(QStringLiteral("mnuDespExtra"), trigger("mnuDespExtra"));
    // Its first opening stores the relations it completed, and says so.
    modal(
        {QStringLiteral("mnuRecOrc-mensagem"), QStringLiteral("mnuRecOrc")}, trigger("mnuRecOrc"));
    modal(QStringLiteral("mnuFonte"), trigger("mnuFonte"), openList("mnuFonte-lista", "wwDBGrid1"));
    // Without the duplicate-supplier tool beside the program: its message.
    modal(QStringLiteral("mnuDuplicados"), trigger("mnuDuplicados"));
    modal(QStringLiteral("mnuAcerto"), trigger("mnuAcerto"), [](QWidget *dialog) {
        modal(QStringLiteral("mnuAcerto-consulta"), [dialog] { click(dialog, "btnconsulta"); });
    });
}

} // namespace

int main(int argc, char **argv)
{
    mirax::app::MiraxApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_shots OUTDIR (MIRAX_HOME: the installation)\n");
        return 2;
    }
    g_outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(g_outDir);
    mirax::app::installQtTranslations(app);
    QApplication::setApplicationName(QStringLiteral("TCE-PI"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());

    mirax::GuiMessenger messenger;
    app.setMessenger(&messenger);
    TFrmPrincipal::Options options;
    options.messenger = &messenger;
    options.user = QStringLiteral("DEMO");
    TFrmPrincipal window(options);
    messenger.setParent(&window);
    startWatchdog(); // from here: a message of the connection step too
    if (!window.FormShow())
        return 1;
    window.move(0, 0);
    window.resize(1280, 800);
    window.show();

    TFrmPackage package(&window);
    shoot(&package, QStringLiteral("package"));
    shoot(&window, QStringLiteral("principal-inicio"));
    menuWindows(window);

    click(&window, "SpeedButton2");
    shoot(&window, QStringLiteral("principal-anexos"));
    if (auto *list = child<QTreeWidget>(&window, "lstMunicipais")) {
        modal(QStringLiteral("anexos-sem-mes"),
            [list] { clickRow(list, QStringLiteral("ANEXO I")); });
        modal(QStringLiteral("anexos-vinculo"), [&window] { click(&window, "BitBtn2"); });
        if (auto *month = child<QComboBox>(&window, "CBMES"))
            month->setCurrentIndex(2);
        annexWindows(list);
        shoot(&window, QStringLiteral("principal-anexos-usados"));
    }
    click(&window, "SpeedButton6");
    shoot(&window, QStringLiteral("principal-estadual"));
    sagresWindows(window);

    if (g_failures)
        std::fprintf(stderr, "window_shots: %d failure(s)\n", g_failures);
    return g_failures ? 1 : 0;
}
