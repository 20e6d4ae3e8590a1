// The database address window and the start-up that needs it: a valid file is connected
// and its path stored; anything else keeps the window open and stores nothing; with
// network mode a start without a usable stored address asks for one, and a start on a
// server book asks for the password the server wants and keeps it in memory only.
#include "DatabaseKey.h"
#include "FormMain.h"
#include "FormNetwork.h"
#include "Globals.h"
#include "Program.h"
#include "Registry.h"
#include "ScriptedUi.h"
#include "Settings.h"
#include "Shots.h"
#include "ShareDM.h"
#include "TestFolder.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString storedAddress()
{
    return ReadSetting(SettingKey::DatabaseSection, SettingKey::Address, QString(),
                       SettingsFile);
}

class NetworkWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(TestFolder::PreparedDatabase(), shared));
    }
    TestFolder folder;
    QString shared = folder.Path() + QStringLiteral("共享的数据库.MDB");
    ScriptedUi ui;
    TShareDataModule dm;
    Registration<TShareDataModule> dmSlot{ShareDataModule, &dm};
    TFormNetwork window;
};

TEST_F(NetworkWindow, ConnectsToTheChosenFileAndStoresItsPath)
{
    ASSERT_TRUE(WriteSetting(SettingKey::DatabaseSection, SettingKey::Address,
                             QStringLiteral("/gone/Quillmark.MDB"), SettingsFile));
    ui.files << QString() << shared;   // the first choice cancelled
    QString shownWith;
    ui.OnModal(QStringLiteral("FormNetwork"), [&](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        shownWith = edit->text();
        edit->setText(QStringLiteral("typed"));
        d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        EXPECT_EQ(edit->text(), QStringLiteral("typed"));
        d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        EXPECT_EQ(edit->text(), shared);
        d->findChild<QPushButton *>(QStringLiteral("ButtonYes"))->click();
    });
    EXPECT_EQ(Ui::ShowModal(&window), QDialog::Accepted);
    EXPECT_EQ(shownWith, QString());
    EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral("服务器地址设置成功")});
    EXPECT_TRUE(dm.ADOConnection1.Connected());
    EXPECT_EQ(dm.ADOConnection1.Path(), shared);
    EXPECT_EQ(storedAddress(), shared);
}

enum class Typed { Nothing, Missing, Foreign, Server };

struct TypedCase
{
    Typed typed;
    const char *message;
    const char *address = "";
};

class NetworkWindowRefuses : public NetworkWindow, public ::testing::WithParamInterface<TypedCase>
{};

TEST_P(NetworkWindowRefuses, AndStaysOpenForAnotherPath)
{
    const TypedCase &c = GetParam();
    QString path = QString::fromUtf8(c.address);
    if (c.typed == Typed::Missing)
        path = folder.Path() + QStringLiteral("没有的.MDB");
    if (c.typed == Typed::Foreign) {
        path = folder.Path() + QStringLiteral("别的.MDB");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    bool stayed = false;
    ui.OnModal(QStringLiteral("FormNetwork"), [&](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(path);
        KeepShot(d, QStringLiteral("FormNetwork-typed"));
        d->findChild<QPushButton *>(QStringLiteral("ButtonYes"))->click();
        stayed = d->isVisible();
        d->findChild<QPushButton *>(QStringLiteral("ButtonNo"))->click();
    });
    EXPECT_EQ(Ui::ShowModal(&window), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().constFirst().startsWith(QString::fromUtf8(c.message)))
        << ui.Messages().constFirst().toStdString();
    EXPECT_FALSE(dm.ADOConnection1.Connected());
    EXPECT_FALSE(QFile::exists(SettingsFile));
}

INSTANTIATE_TEST_SUITE_P(Table, NetworkWindowRefuses, ::testing::Values(
    TypedCase{Typed::Nothing, "该服务器地址无效"},
    TypedCase{Typed::Missing, "该服务器地址无效"},
    TypedCase{Typed::Foreign, "数据库无法打开"},
    TypedCase{Typed::Server, "服务器地址中不能写密码", "postgresql://cashier:secret@shop/book"},
    TypedCase{Typed::Server, "服务器地址的格式不对", "postgresql://cashier@shop:99999/book"}));

// Start-up with network mode, up to the welcome window (closed in every case).
enum class Stored { Usable, Missing };

struct StartCase
{
    Stored stored;
    bool windowConfirms;
    int status;
    QStringList shows;
};

class NetworkStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(NetworkStart, AsksForTheAddressOnlyWhenTheStoredOneIsNotUsable)
{
    const StartCase &c = GetParam();
    TestFolder folder;
    ScriptedUi ui;
    const QString shared = folder.Path() + QStringLiteral("共享的数据库.MDB");
    ASSERT_TRUE(QFile::copy(TestFolder::PreparedDatabase(), shared));
    ASSERT_TRUE(QFile::remove(folder.Database()));
    ASSERT_TRUE(WriteSetting(SettingKey::DatabaseSection, SettingKey::Address,
                             c.stored == Stored::Usable ? shared : folder.Path() + "gone.MDB",
                             SettingsFile));
    if (c.stored == Stored::Missing)
        ui.OnModal(QStringLiteral("FormNetwork"), [&](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(shared);
            const char *button = c.windowConfirms ? "ButtonYes" : "ButtonNo";
            d->findChild<QPushButton *>(QLatin1String(button))->click();
        });
    if (c.shows.contains(QStringLiteral("FormWelcome")))
        ui.OnModal(QStringLiteral("FormWelcome"), [](QDialog *) {});
    TProgram program;
    NetworkModeSwitch = true;   // as a build with network mode has it
    EXPECT_EQ(program.Start(), c.status);
    EXPECT_EQ(ui.Shows(), c.shows);
    EXPECT_EQ(storedAddress(), c.windowConfirms || c.stored == Stored::Usable
                                   ? shared
                                   : folder.Path() + "gone.MDB");
    EXPECT_EQ(ShareDataModule->ADOConnection1.Connected(), c.status == TProgram::Cancelled);
    FormMain->Closing = true;
}

INSTANTIATE_TEST_SUITE_P(Table, NetworkStart, ::testing::Values(
    StartCase{Stored::Usable, false, TProgram::Cancelled, {"FormWelcome"}},
    StartCase{Stored::Missing, true, TProgram::Cancelled, {"FormNetwork", "FormWelcome"}},
    StartCase{Stored::Missing, false, TProgram::StartFailed, {"FormNetwork"}}));

// Start-up on a server book, the server played by a stand-in that takes one password (an
// empty one: the user's password file gives it) and then opens the prepared book.
struct ServerCase
{
    const char *wanted;   // nullptr: the server cannot be reached
    QStringList typed;    // into the password window, in order; "取消" cancels it
    int status;
    const char *message;  // how the one message starts; "" for none
};

class ServerStart : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerStart, AsksForThePasswordTheServerWantsAndKeepsItInMemoryOnly)
{
    const ServerCase &c = GetParam();
    TestFolder folder;
    ScriptedUi ui;
    const QString address = QStringLiteral("postgresql://cashier@shop/book");
    ASSERT_TRUE(WriteSetting(SettingKey::DatabaseSection, SettingKey::Address, address,
                             SettingsFile));
    QStringList hints;
    for (const QString &typed : c.typed)
        ui.OnModal(QStringLiteral("FormServerPassword"), [&hints, typed](QDialog *d) {
            hints << d->findChild<QLabel *>(QStringLiteral("LabelHint"))->text();
            d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(typed);
            KeepShot(d, QStringLiteral("FormServerPassword%1").arg(hints.size()));
            const char *button = typed == QStringLiteral("取消") ? "ButtonNo" : "ButtonYes";
            d->findChild<QPushButton *>(QLatin1String(button))->click();
        });
    if (c.status == TProgram::Cancelled)
        ui.OnModal(QStringLiteral("FormWelcome"), [](QDialog *) {});
    TProgram program;
    NetworkModeSwitch = true;
    QStringList tried;
    ShareDataModule->OpenBook = [&](DbConnection &db, const QString &at, const QString &password) {
        EXPECT_EQ(at, address);
        tried << password;
        if (!c.wanted)
            return BookOpenFailure::Unreachable;
        if (password != QString::fromUtf8(c.wanted))
            return BookOpenFailure::Refused;
        return db.Open(folder.Database(), QString::fromLatin1(DatabasePassword))
            ? BookOpenFailure::None : BookOpenFailure::Other;
    };
    EXPECT_EQ(program.Start(), c.status);

    QStringList typed = c.typed;
    typed.removeAll(QStringLiteral("取消"));
    EXPECT_EQ(tried, QStringList{QString()} + typed);
    EXPECT_EQ(ui.Shows().count(QStringLiteral("FormServerPassword")), c.typed.size());
    for (int i = 0; i < hints.size(); ++i)
        EXPECT_EQ(hints.at(i).startsWith(QStringLiteral("密码不对")), i > 0) << i;
    ASSERT_EQ(ui.Messages().size(), *c.message ? 1 : 0) << ui.Messages().join(' ').toStdString();
    if (*c.message)
        EXPECT_TRUE(ui.Messages().constFirst().startsWith(QString::fromUtf8(c.message)));
    const bool opened = c.status == TProgram::Cancelled;
    EXPECT_EQ(ShareDataModule->ADOConnection1.Connected(), opened);
    EXPECT_EQ(ShareDataModule->ServerPassword(address), opened ? c.wanted : "");
    QFile settings(SettingsFile);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(settings.readAll());
    for (const QString &password : typed)
        EXPECT_FALSE(written.contains(password)) << password.toStdString();
    EXPECT_TRUE(written.contains(address));
    FormMain->Closing = true;
}

INSTANTIATE_TEST_SUITE_P(Table, ServerStart, ::testing::Values(
    ServerCase{"", {}, TProgram::Cancelled, ""},
    ServerCase{"秘密", {"秘密"}, TProgram::Cancelled, ""},
    ServerCase{"秘密", {"错的", "秘密"}, TProgram::Cancelled, ""},
    ServerCase{"秘密", {"取消"}, TProgram::StartFailed, ""},
    ServerCase{"秘密", {"错一", "错二", "错三"}, TProgram::StartFailed, "数据库服务器拒绝了登录"},
    ServerCase{nullptr, {}, TProgram::StartFailed, "无法连接数据库服务器"}));

} // namespace
