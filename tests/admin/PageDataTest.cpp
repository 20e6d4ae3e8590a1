// The maintenance page through its buttons: a backup taken while the program holds the
// database open, compared row by row; a restore bringing it back, the replaced data kept;
// refusals of files that are not our databases with the data intact; a failed restore
// going on with the database the program had; cancelled dialogs; the database address.
#include "Database.h"
#include "DatabaseDump.h"
#include "DatabaseKey.h"
#include "FormProgress.h"
#include "Globals.h"
#include "PageData.h"
#include "Registry.h"
#include "ScriptedUi.h"
#include "BookCopy.h"
#include "BookOpen.h"
#include "Shots.h"
#include "Settings.h"
#include "ShareDM.h"
#include "TestFolder.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

namespace {

class DataPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterWindow(FormProgress, &progress);
        QObject::connect(&page, &TPageData::EndProgram, [this] { ++ended; });
    }

    DbConnection &db() { return t.dm->ADOConnection1; }
    QString folder() const { return TPageData::BackupFolder(); }

    // Changes rows through the program's connection.
    void change(const QString &statement, const QString &field, const QVariant &value)
    {
        DbQuery q(&db());
        q.SetSQL(statement);
        ASSERT_TRUE(q.Open());
        for (q.First(); !q.Eof(); q.Next()) {
            ASSERT_TRUE(q.Edit());
            q.SetField(field, value);
            ASSERT_TRUE(q.Post());
        }
    }
    void addParameter(const QString &value)
    {
        DbQuery q(&db());
        q.SetSQL(QStringLiteral("Select * From Parameter Where 1 = 0"));
        ASSERT_TRUE(q.Open());
        ASSERT_TRUE(q.Append());
        q.SetField(QStringLiteral("ParameterType"), 4);
        q.SetField(QStringLiteral("ParameterValue"), value);
        ASSERT_TRUE(q.Post());
    }
    // Every file below the program folder with its size, pictures aside.
    QStringList files() const
    {
        QStringList out;
        QDirIterator it(t.folder.Path(), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QStringLiteral("/Res/")))
                out << path + QLatin1Char(' ') + QString::number(QFileInfo(path).size());
        }
        out.sort();
        return out;
    }
    QStringList keptCopies() const
    {
        return QDir(folder()).entryList({QStringLiteral("恢复前的数据库*.mdb")}, QDir::Files);
    }
    QString backup(const QString &name = QStringLiteral("备份.mdb"))
    {
        const QString target = folder() + QLatin1Char('/') + name;
        ui.files << target;
        page.ButtonSave->click();
        return target;
    }
    void restore(const QString &file)
    {
        ui.answers << true;
        ui.files << file;
        page.ButtonLoad->click();
    }

    TestDatabase t;
    ScriptedUi ui;
    QWidget host;
    TFormProgress progress{&host};
    TPageData page{&host};
    int ended = 0;
};

TEST_F(DataPage, BacksUpTheOpenDatabaseIntoTheBackupFolder)
{
    ASSERT_FALSE(QDir(folder()).exists());
    addParameter(QStringLiteral("备份前新增"));
    const QString target = backup(TPageData::SuggestedBackupName(QDate::currentDate()));

    EXPECT_TRUE(QDir(folder()).exists());
    ASSERT_EQ(ui.log.constFirst().kind, QStringLiteral("save"));
    EXPECT_EQ(ui.log.constFirst().text,
              folder() + QStringLiteral("/澄衡客户管理软件")
                  + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                  + QStringLiteral(".mdb"));
    EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral("恭喜您，数据库备份成功")});
    EXPECT_EQ(DumpDatabaseFile(target), DumpDatabase(db()));
    EXPECT_TRUE(DumpDatabaseFile(target).contains(QStringLiteral("Parameter|4|备份前新增")));
    EXPECT_TRUE(db().Connected());
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(DataPage, RestoreBringsTheBackupBackAndKeepsWhatItReplaced)
{
    const QString target = backup();
    const QStringList backedUp = DumpDatabase(db());
    addParameter(QStringLiteral("备份后新增"));
    change(QStringLiteral("Select * From Power"), QStringLiteral("PowerKey"),
           QStringLiteral("changed"));
    const QStringList replaced = DumpDatabase(db());
    ui.Clear();

    restore(target);
    EXPECT_EQ(ui.Questions(), QStringList{QStringLiteral("数据库恢复将导致当前数据全部丢失，是否继续？")});
    EXPECT_EQ(ui.log.at(0).title, QStringLiteral("恢复警告"));
    EXPECT_EQ(ui.log.at(0).icon, Ui::AskIcon::None);
    EXPECT_EQ(ui.log.at(1).kind, QStringLiteral("open"));
    EXPECT_EQ(ui.log.at(1).text, folder());
    EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral("恭喜您，数据库恢复成功，请重新启动软件")});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(DumpDatabase(db()), backedUp);
    EXPECT_EQ(DumpDatabaseFile(DatabaseFileIn(ProgramDir)), backedUp);
    const QStringList kept = keptCopies();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(DumpDatabaseFile(folder() + QLatin1Char('/') + kept.constFirst()), replaced);
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(DataPage, NetworkModeEndsTheProgramAfterABackupAndWarnsBeforeARestore)
{
    NetworkModeSwitch = true;
    ASSERT_TRUE(WriteSetting(SettingKey::DatabaseSection, SettingKey::Address,
                             t.folder.Database(), SettingsFile));
    const QString target = backup();
    EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral("恭喜您，数据库备份成功！")});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(DumpDatabaseFile(target), DumpDatabase(db()));

    ui.Clear();
    restore(target);
    EXPECT_EQ(ui.Messages(), (QStringList{"请先关闭所有的客户端,然后才可以进行数据恢复!",
                                          "恭喜您，数据库恢复成功，请重新启动软件"}));
    EXPECT_EQ(ended, 2);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Our eight tables with our password, but none of the columns the program uses.
void makeLookAlike(const QString &path)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_key(db, DatabasePassword, int(std::strlen(DatabasePassword)));
    for (const char *table : {"Account", "Customer", "MoneyTable", "Parameter", "Setting",
                              "Power", "PrintTable", "PrintReport"}) {
        const QString sql =
            QStringLiteral("CREATE TABLE %1 (Other TEXT)").arg(QLatin1String(table));
        ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    sqlite3_close(db);
}

enum class Chosen { Garbage, Empty, OtherPassword, LookAlike, TheDatabaseItself };

struct RefusedCase
{
    Chosen chosen;
    const char *message;   // the start of the one message
};

class RestoreRefused : public DataPage, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RestoreRefused, KeepsTheCurrentDataAndTheChosenFile)
{
    const RefusedCase &c = GetParam();
    ASSERT_TRUE(QDir().mkpath(folder()));
    QString chosen = folder() + QStringLiteral("/选中的.mdb");
    switch (c.chosen) {
    case Chosen::Garbage:
        writeFile(chosen, QByteArray(8192, 'x'));
        break;
    case Chosen::Empty:
        writeFile(chosen, QByteArray());
        break;
    case Chosen::OtherPassword: {
        // Our very tables and rows, under another password.
        QFile::copy(TestFolder::PreparedDatabase(), chosen);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(chosen.toUtf8().constData(), &other), SQLITE_OK);
        sqlite3_key(other, DatabasePassword, int(std::strlen(DatabasePassword)));
        ASSERT_EQ(sqlite3_rekey(other, "another", 7), SQLITE_OK);
        sqlite3_close(other);
        break;
    }
    case Chosen::LookAlike:
        makeLookAlike(chosen);
        break;
    case Chosen::TheDatabaseItself:
        chosen = t.folder.Database();
        break;
    }
    const QStringList before = DumpDatabase(db());
    const QStringList filesBefore = files();
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray chosenBytes = f.readAll();
    f.close();

    restore(chosen);
    ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join(' ').toStdString();
    EXPECT_TRUE(ui.Messages().constFirst().startsWith(QString::fromUtf8(c.message)))
        << ui.Messages().constFirst().toStdString();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(db().Connected());
    EXPECT_EQ(DumpDatabase(db()), before);
    EXPECT_EQ(files(), filesBefore) << "no copy made, nothing replaced";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), chosenBytes);
}

INSTANTIATE_TEST_SUITE_P(Table, RestoreRefused, ::testing::Values(
    RefusedCase{Chosen::Garbage, "所选的文件不是本软件的数据库"},
    RefusedCase{Chosen::Empty, "所选的文件不是本软件的数据库"},
    RefusedCase{Chosen::OtherPassword, "所选的文件不是本软件的数据库"},
    RefusedCase{Chosen::LookAlike, "所选的文件不是本软件的数据库"},
    RefusedCase{Chosen::TheDatabaseItself, "所选文件就是正在使用的数据库"}));

TEST_F(DataPage, AFailedRestoreGoesOnWithTheDatabaseItHad)
{
    const QString target = backup();
    addParameter(QStringLiteral("备份后新增"));
    const QStringList current = DumpDatabase(db());
    ui.Clear();

    // Another computer reads the database all the while: the engine cannot write it.
    const int busy = DbConnection::BusyTimeoutMs;
    DbConnection::BusyTimeoutMs = 20;
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open(t.folder.Database().toUtf8().constData(), &reader), SQLITE_OK);
    sqlite3_key(reader, DatabasePassword, int(std::strlen(DatabasePassword)));
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Power;", nullptr, nullptr,
                           nullptr), SQLITE_OK);
    restore(target);
    DbConnection::BusyTimeoutMs = busy;
    sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    ASSERT_EQ(ui.Messages().size(), 1);
    const QString said = ui.Messages().constFirst();
    EXPECT_TRUE(said.startsWith(QStringLiteral("System Error.  Code: 5.\n数据库引擎错误码 5：")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("已重新打开原来的数据库")));
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(db().Connected());
    EXPECT_EQ(DumpDatabase(db()), current);
    const QStringList kept = keptCopies();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(said.contains(kept.constFirst()));
    EXPECT_EQ(DumpDatabaseFile(folder() + QLatin1Char('/') + kept.constFirst()), current);
}

enum class Cancelled { SaveDialog, RestoreQuestion, OpenDialog, AddressDialog };

class CancelledDialog : public DataPage, public ::testing::WithParamInterface<Cancelled> {};

TEST_P(CancelledDialog, ChangesNothing)
{
    NetworkModeSwitch = true;
    ASSERT_TRUE(WriteSetting(SettingKey::DatabaseSection, SettingKey::Address,
                             t.folder.Database(), SettingsFile));
    page.AdministratorSignedIn();
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QStringList before = DumpDatabase(db());
    const QStringList filesBefore = files();
    switch (GetParam()) {
    case Cancelled::SaveDialog:
        ui.files << QString();
        page.ButtonSave->click();
        break;
    case Cancelled::RestoreQuestion:
        ui.answers << false;
        page.ButtonLoad->click();
        break;
    case Cancelled::OpenDialog:
        ui.answers << true;
        ui.files << QString();
        page.ButtonLoad->click();
        break;
    case Cancelled::AddressDialog:
        ui.files << QString();
        page.btnSelectNet->click();
        break;
    }
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(' ').toStdString();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(DumpDatabase(db()), before);
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(page.Edit5->text(), t.folder.Database());
}

INSTANTIATE_TEST_SUITE_P(Each, CancelledDialog,
                         ::testing::Values(Cancelled::SaveDialog, Cancelled::RestoreQuestion,
                                           Cancelled::OpenDialog, Cancelled::AddressDialog));

TEST_F(DataPage, ABackupThatCannotBeMadeIsReportedAsAFailure)
{
    // The backup folder cannot be made where a file of its name stands: nothing is asked.
    writeFile(folder(), "a file");
    page.ButtonSave->click();
    EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral("数据库备份目录创建失败，请检查磁盘属性是否只读")});
    EXPECT_EQ(ui.log.size(), 1);
    ASSERT_TRUE(QFile::remove(folder()));

    ui.Clear();
    const QString nowhere = t.folder.Path() + QStringLiteral("没有的文件夹/备份.mdb");
    ui.files << nowhere;
    page.ButtonSave->click();
    NetworkModeSwitch = true;
    ui.files << nowhere;
    page.ButtonSave->click();
    ASSERT_EQ(ui.Messages().size(), 2);
    EXPECT_TRUE(ui.Messages().at(0).startsWith(QStringLiteral("数据库备份失败，失败号为：")));
    EXPECT_TRUE(ui.Messages().at(1).startsWith(QStringLiteral("System Error.  Code: ")));
    for (const QString &said : ui.Messages())
        EXPECT_TRUE(said.contains(QStringLiteral("\n系统错误码 "))) << said.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(ended, 0);
}

TEST_F(DataPage, SaysWhereTheBookAndTheBackupsAre)
{
    page.AdministratorSignedIn();
    EXPECT_TRUE(page.Label2->text().contains(t.folder.Database()))
        << page.Label2->text().toStdString();
    EXPECT_TRUE(page.Label2->text().contains(BackupFolder())) << page.Label2->text().toStdString();
}

// ------------------------------------------------------------------ database address

TEST_F(DataPage, TheAddressBoxShowsOnlyWithNetworkMode)
{
    ASSERT_TRUE(WriteSetting(SettingKey::DatabaseSection, SettingKey::Address,
                             QStringLiteral("/srv/共享/Quillmark.MDB"), SettingsFile));
    page.AdministratorSignedIn();
    EXPECT_TRUE(page.GroupBox2->isHidden());
    EXPECT_TRUE(page.btnMoveToServer->isHidden());
    NetworkModeSwitch = true;
    page.AdministratorSignedIn();
    EXPECT_FALSE(page.GroupBox2->isHidden());
    EXPECT_FALSE(page.btnMoveToServer->isHidden());   // a book file is open
    KeepShot(&page, QStringLiteral("PageData-network"));
    EXPECT_EQ(page.Edit5->text(), QStringLiteral("/srv/共享/Quillmark.MDB"));
}

enum class Address { Missing, Foreign, GoodRestartNow, GoodLater };

struct AddressCase
{
    Address address;
    QStringList messages;
    bool stored;
    int ended;
};

class NewAddress : public DataPage, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(NewAddress, IsStoredOnlyForOneOfOurDatabases)
{
    const AddressCase &c = GetParam();
    NetworkModeSwitch = true;
    page.AdministratorSignedIn();
    const QString shared = t.folder.Path() + QStringLiteral("共享/Quillmark.MDB");
    ASSERT_TRUE(QDir().mkpath(t.folder.Path() + QStringLiteral("共享")));
    switch (c.address) {
    case Address::Missing:
        break;
    case Address::Foreign:
        writeFile(shared, QByteArray(4096, 'x'));
        break;
    case Address::GoodRestartNow:
    case Address::GoodLater:
        ASSERT_TRUE(QFile::copy(TestFolder::PreparedDatabase(), shared));
        ui.answers << (c.address == Address::GoodRestartNow);
        break;
    }
    ui.files << shared;
    page.btnSelectNet->click();

    ASSERT_EQ(ui.Messages().size(), c.messages.size()) << ui.Messages().join(' ').toStdString();
    for (int i = 0; i < c.messages.size(); ++i)
        EXPECT_TRUE(ui.Messages().at(i).startsWith(c.messages.at(i)))
            << ui.Messages().at(i).toStdString();
    const QString stored =
        ReadSetting(SettingKey::DatabaseSection, SettingKey::Address, QString(), SettingsFile);
    EXPECT_EQ(stored, c.stored ? shared : QString());
    EXPECT_EQ(page.Edit5->text(), c.stored ? shared : QString());
    const QStringList question{
        QStringLiteral("服务器地址设置成功，软件要重启后才生效！是否现在关闭重启？")};
    EXPECT_EQ(ui.Questions(), c.stored ? question : QStringList());
    if (c.stored)
        EXPECT_EQ(ui.QuestionIcons().constFirst(), Ui::AskIcon::Information);
    EXPECT_EQ(ended, c.ended);
    // The program goes on with the database it has open until it starts again.
    EXPECT_EQ(db().Path(), t.folder.Database());
}

INSTANTIATE_TEST_SUITE_P(Table, NewAddress, ::testing::Values(
    AddressCase{Address::Missing, {"该服务器地址无效"}, false, 0},
    AddressCase{Address::Foreign, {"所选的文件不是本软件的数据库"}, false, 0},
    AddressCase{Address::GoodRestartNow, {"服务器地址设置成功"}, true, 1},
    AddressCase{Address::GoodLater, {"服务器地址设置成功"}, true, 0}));

// ------------------------------------------------------------------ server books

QString storedAddress()
{
    return ReadSetting(SettingKey::DatabaseSection, SettingKey::Address, QString(), SettingsFile);
}

const char *const Server = "postgresql://cashier@shop/book";
const char *const WithPassword = "postgresql://cashier:secret@shop/book";

// A server address typed into the box, set by 设置 once the server (a stand-in) opens it.
struct TypedServerCase
{
    const char *address;
    BookOpenFailure server;
    const char *message;
    bool stored;
};

class TypedServer : public DataPage, public ::testing::WithParamInterface<TypedServerCase> {};

TEST_P(TypedServer, IsStoredOnlyWhenItsBookOpens)
{
    const TypedServerCase &c = GetParam();
    NetworkModeSwitch = true;
    page.AdministratorSignedIn();
    int opened = 0;
    t.dm->OpenBook = [&](DbConnection &, const QString &, const QString &) {
        ++opened;
        return c.server;
    };
    if (c.stored)
        ui.answers << false;   // no restart now
    page.Edit5->setText(QString::fromUtf8(c.address));
    page.btnSelectNet->click();

    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().constFirst().startsWith(QString::fromUtf8(c.message)))
        << ui.Messages().constFirst().toStdString();
    EXPECT_EQ(storedAddress(), c.stored ? QString::fromUtf8(c.address) : QString());
    EXPECT_EQ(opened, c.address == WithPassword ? 0 : 1);
    EXPECT_EQ(db().Path(), t.folder.Database());
}

INSTANTIATE_TEST_SUITE_P(Table, TypedServer, ::testing::Values(
    TypedServerCase{Server, BookOpenFailure::None, "服务器地址设置成功", true},
    TypedServerCase{Server, BookOpenFailure::Unreachable, "无法连接数据库服务器", false},
    TypedServerCase{Server, BookOpenFailure::NotOurs, "服务器上的这个数据库不是本软件的帐本", false},
    TypedServerCase{WithPassword, BookOpenFailure::None, "服务器地址中不能写密码", false}));

// 移到服务器…: the book file moved by a stand-in for the layer's move.
enum class Move { Done, Failed, Cancelled, NotConfirmed, PasswordInAddress };

struct MoveCase
{
    Move move;
    QList<bool> answers;
    const char *message;   // "" for none
};

class MoveToServer : public DataPage, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveToServer, StoresTheAddressOnlyWhenTheBookIsMoved)
{
    const MoveCase &c = GetParam();
    NetworkModeSwitch = true;
    page.AdministratorSignedIn();
    t.dm->OpenBook = [](DbConnection &, const QString &, const QString &) {
        return BookOpenFailure::None;
    };
    int moves = 0;
    page.FormMoveToServer->Move = [&](DbConnection &from, const QString &address,
                                      const QString &password, const DbCopyProgress &progress) {
        ++moves;
        EXPECT_EQ(&from, &db());
        EXPECT_EQ(address, QString::fromUtf8(Server));
        EXPECT_EQ(password, QString());
        progress(1, 2);
        EXPECT_EQ(page.FormMoveToServer->ProgressBar1->value(), 50);
        EXPECT_FALSE(page.FormMoveToServer->ButtonYes->isEnabled());
        KeepShot(page.FormMoveToServer, QStringLiteral("FormMoveToServer-moving"));
        DbCopyResult result;
        if (c.move == Move::Cancelled) {
            page.FormMoveToServer->ButtonNo->click();
            EXPECT_TRUE(page.FormMoveToServer->isVisible());
            EXPECT_TRUE(BookCopyCancelRequested());
            return result;
        }
        result.ok = c.move == Move::Done;
        result.text = QStringLiteral("磁盘已满");
        return result;
    };
    const QString address =
        QString::fromUtf8(c.move == Move::PasswordInAddress ? WithPassword : Server);
    bool stayed = false;
    ui.OnModal(QStringLiteral("FormMoveToServer"), [&](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(address);
        d->findChild<QPushButton *>(QStringLiteral("ButtonYes"))->click();
        stayed = d->isVisible();
    });
    ui.answers = c.answers;
    ASSERT_FALSE(page.btnMoveToServer->isHidden());
    page.btnMoveToServer->click();

    const bool done = c.move == Move::Done;
    ASSERT_EQ(ui.Messages().size(), *c.message ? 1 : 0) << ui.Messages().join(' ').toStdString();
    if (*c.message)
        EXPECT_TRUE(ui.Messages().constFirst().startsWith(QString::fromUtf8(c.message)))
            << ui.Messages().constFirst().toStdString();
    EXPECT_EQ(moves, c.move == Move::NotConfirmed || c.move == Move::PasswordInAddress ? 0 : 1);
    EXPECT_EQ(stayed, !done);
    EXPECT_EQ(storedAddress(), done ? address : QString());
    EXPECT_EQ(page.Edit5->text(), done ? address : QString());
    EXPECT_EQ(ended, done ? 1 : 0);
    EXPECT_FALSE(BookCopyCancelRequested());
    EXPECT_EQ(db().Path(), t.folder.Database());   // the file stays open until the restart
}

INSTANTIATE_TEST_SUITE_P(Table, MoveToServer, ::testing::Values(
    MoveCase{Move::Done, {true, true}, "帐本已经移到数据库服务器"},
    MoveCase{Move::Failed, {true}, "帐本移到服务器失败"},
    MoveCase{Move::Cancelled, {true}, "帐本没有移动"},
    MoveCase{Move::NotConfirmed, {false}, ""},
    MoveCase{Move::PasswordInAddress, {}, "服务器地址中不能写密码"}));

} // namespace
