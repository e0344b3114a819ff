/*
 * Exercises a registry kept as JSON files, one for the user's tree and one for the machine's, in
 * folders that SetRegistryFolders chooses for the whole process. TRegistry handles read and write
 * that shared store, and setting the folders again makes the next handle start from what is on
 * disk. The tests follow values and keys through such restarts, and then look at the file itself:
 * its access rights, changes made outside the handle, a write cut short, damaged content, a folder
 * that cannot be used and saves put on hold.
 */
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Registry.h"
#include "platform/sys/RegistrySaveHold.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sys;

namespace {

// Gives each test its own temporary folders. The directory is a member, so it is removed only
// after TearDown has pointed the store elsewhere.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Reopen(); }
    void TearDown() override { SetRegistryFolders(QString(), QString()); }

    // Drops what the store holds, as a new process would start.
    void Reopen() { SetRegistryFolders(dir.path() + "/user", dir.path() + "/machine"); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(RegistryTest, ValuesOfEachTypeSurviveARestart)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brakvel\\Test", true));
        EXPECT_EQ(reg.CurrentPath(), "Software\\Brakvel\\Test");
        reg.WriteString("Name", QString::fromUtf8("Zoë"));
        reg.WriteInteger("Count", -7);
        // The length is given because the zero byte at the start would otherwise end the literal.
        // The same bytes are expected back below.
        reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xff", 3));
        reg.WriteBool("Flag", true);
    }
    // The first handle is out of scope by now, so what follows has to come from the file.
    Reopen();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\software\\BRAKVEL\\test", false));
    EXPECT_EQ(reg.ReadString("name"), QString::fromUtf8("Zoë"));
    EXPECT_EQ(reg.ReadInteger("COUNT"), -7);
    EXPECT_EQ(reg.ReadBinaryData("blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(reg.ReadBool("Flag"));
    EXPECT_EQ(reg.GetDataSize("Name"), 8); // three UTF-16 characters and the closing null
    EXPECT_EQ(reg.GetDataSize("Count"), 4);
    EXPECT_EQ(reg.GetDataSize("Missing"), -1);
    EXPECT_EQ(reg.GetDataType("Blob"), RegDataType::Binary);
    // Names come back in alphabetical order, not in the order written, which was Name, Count,
    // Blob, Flag.
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"Blob", "Count", "Flag", "Name"}));
    EXPECT_EQ(reg.ReadString("Missing"), "");
    // A missing text reads as empty, but a missing integer raises, as does reading a value as the
    // wrong type.
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Name"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Count"), ERegistryException);

    // Rewriting under another case keeps the first spelling.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brakvel\\Test", true));
    reg.WriteString("NAME", "x");
    EXPECT_TRUE(reg.GetValueNames().contains("Name"));
    EXPECT_TRUE(reg.DeleteValue("name"));
    EXPECT_FALSE(reg.DeleteValue("name"));
    EXPECT_FALSE(reg.ValueExists("Name"));
}

TEST_F(RegistryTest, OpeningWithoutCreateAndAccessRights)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\Software\\Nowhere", false));
    EXPECT_EQ(reg.CurrentKey(), 0u);
    EXPECT_FALSE(reg.KeyExists("\\Software\\Nowhere"));
    // Neither the failed open nor the KeyExists question may create a file.
    EXPECT_FALSE(QFile::exists(RegistryFile(HKEY_CURRENT_USER)));

    ASSERT_TRUE(reg.CreateKey("\\Software\\A\\B"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\a\\b"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\A"));
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    // B exists but C does not. The failed open leaves the handle on the key it had, which the next
    // lines rely on for the relative open of B.
    EXPECT_FALSE(reg.OpenKey("B\\C", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\A");
    EXPECT_TRUE(reg.OpenKey("B", false)); // relative to the current key
    EXPECT_EQ(reg.CurrentPath(), "Software\\A\\B");

    // The machine tree is separate.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.KeyExists("\\Software\\A"));
    ASSERT_TRUE(reg.OpenKey("\\Software\\M", true));
    reg.WriteInteger("v", 1);
    EXPECT_TRUE(QFile::exists(dir.path() + "/machine/registry.json"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(RegistryFile(HKEY_CURRENT_USER)).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: the owner may read and write,
    // nobody else may do anything.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, KeysCopyMoveAndDeleteWithTheirSubKeys)
{
    TRegistry reg;
    // Creating the deeper key makes Src along with it. A value at each level then shows whether
    // the whole tree travels.
    ASSERT_TRUE(reg.OpenKey("\\Src\\Sub", true));
    reg.WriteString("Deep", "d");
    ASSERT_TRUE(reg.OpenKey("\\Src", true));
    reg.WriteInteger("Top", 5);
    reg.CloseKey();

    // The last argument says whether the source goes away. The copy with false comes first,
    // because the move with true leaves no Src to copy.
    reg.MoveKey("\\Src", "\\Copy", false);
    reg.MoveKey("\\Src", "\\Moved", true);
    EXPECT_FALSE(reg.KeyExists("\\Src"));
    for (const char* key : {"\\Copy", "\\Moved"}) {
        ASSERT_TRUE(reg.OpenKey(QString(key) + "\\Sub", false)) << key;
        EXPECT_EQ(reg.ReadString("Deep"), "d");
        ASSERT_TRUE(reg.OpenKey(key, false));
        EXPECT_EQ(reg.ReadInteger("Top"), 5);
        EXPECT_EQ(reg.GetKeyNames(), QStringList{"Sub"});
    }
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey("\\Copy"));
    EXPECT_FALSE(reg.KeyExists("\\Copy\\Sub"));
    EXPECT_FALSE(reg.DeleteKey("\\Copy"));

    // A handle to a deleted key fails instead of reaching freed data.
    ASSERT_TRUE(reg.OpenKey("\\Moved", false));
    TRegistry other;
    EXPECT_TRUE(other.DeleteKey("\\Moved"));
    // On the dead handle a question answers false while a write raises.
    EXPECT_FALSE(reg.ValueExists("Top"));
    EXPECT_THROW(reg.WriteInteger("Top", 1), ERegistryException);
}

TEST_F(RegistryTest, ChangesByAnotherProcessAreSeen)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    reg.WriteInteger("v", 1);
    QFile file(RegistryFile(HKEY_CURRENT_USER));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Swaps one digit for another, so the file keeps its size and a change in length cannot give
    // the edit away. The pattern has to match the spacing the store writes; if it did not, the
    // text would stay as it was and the last check would read 1.
    text.replace("\"data\": 1", "\"data\": 2");
    // Written past the open handle, so reg has to notice by itself that the file is no longer the
    // one it knows.
    ASSERT_TRUE(WriteFileAtomically(file.fileName(), text, 0600));
    EXPECT_EQ(reg.ReadInteger("v"), 2);
}

TEST_F(RegistryTest, ACrashMidWriteLeavesTheOldContentWhole)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    reg.WriteString("Kept", "old");
    const QString path = RegistryFile(HKEY_CURRENT_USER);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray oldContent = before.readAll();
    before.close();

    // The child inherits a copy of reg with its key open. The size limit set there binds the child
    // alone, so the parent can still write normally.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file-size limit kills this process in the middle of writing the new file.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 1 << 20 is 1,048,576 bytes, far above the limit of 4096, so the kernel raises SIGXFSZ
        // during the write. Should the write return after all, _exit ends the child without
        // running the parent's test code, and the signal check below fails.
        reg.WriteBinaryData("Big", QByteArray(1 << 20, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The comparison covers every byte of the file; reading it through a new handle afterwards
    // shows that the store still accepts it.
    EXPECT_EQ(after.readAll(), oldContent);
    Reopen();
    TRegistry fresh;
    ASSERT_TRUE(fresh.OpenKey("\\K", false));
    EXPECT_EQ(fresh.ReadString("Kept"), "old");
    EXPECT_FALSE(fresh.ValueExists("Big"));
}

TEST_F(RegistryTest, ADamagedFileIsKeptAsideNotOverwritten)
{
    // The damaged file is written directly, so its folder must exist first; mkpath also succeeds
    // when it already does.
    QDir().mkpath(dir.path() + "/user");
    const QString path = dir.path() + "/user/registry.json";
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ not json");
    damaged.close();

    TRegistry reg;
    // Damaged content counts as an empty tree: the key is not found, and the create below starts a
    // new one.
    EXPECT_FALSE(reg.KeyExists("\\K"));
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    reg.WriteInteger("v", 3);
    QFile kept(path + ".corrupt");
    // The write must have set the old bytes aside under this name before the new file took their
    // place.
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "{ not json");
    Reopen();
    TRegistry fresh;
    ASSERT_TRUE(fresh.OpenKey("\\K", false));
    EXPECT_EQ(fresh.ReadInteger("v"), 3);
}

TEST_F(RegistryTest, ASettingsFileThatCannotBeWrittenIsToldOnce)
{
    // A file where the folder should be: no save can succeed, whoever runs the test.
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetRegistryFolders(dir.path() + "/blocked", dir.path() + "/machine");
    int notices = 0;
    SetRegistrySaveFailureNotifier([&notices] { ++notices; });

    TRegistry reg;
    // Two rounds give two failed saves, against which a single notice is counted. The exception
    // may come from the open or from the write, and either way the loop goes on.
    for (int value : {1, 2}) {
        try {
            if (reg.OpenKey("\\K", true))
                reg.WriteInteger("v", value);
        } catch (const ERegistryException&) {
            // the caller hears of each failure; the user only once
        }
    }
    // The notifier holds a reference to notices, so it has to be removed before that local goes
    // away.
    SetRegistrySaveFailureNotifier(nullptr);
    EXPECT_EQ(notices, 1);
    // Taking the list empties it, and the file is listed once although saving failed twice.
    EXPECT_EQ(TakeUnsavableRegistryFiles(), QStringList{dir.path() + "/blocked/registry.json"});
    EXPECT_TRUE(TakeUnsavableRegistryFiles().isEmpty());
}

TEST_F(RegistryTest, HeldSavesWriteTheFileOnceWhenReleased)
{
    const QString file = RegistryFile(HKEY_CURRENT_USER);
    // Holds are counted: two calls here need two releases before anything is written.
    HoldRegistrySaves();
    HoldRegistrySaves();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Held", true));
        for (int i = 0; i < 50; ++i)
            reg.WriteInteger(QStringLiteral("v%1").arg(i), i);
        // Reads see the held values from memory while no file exists yet.
        EXPECT_EQ(reg.ReadInteger("v49"), 49);
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(ReleaseRegistrySaves());
    EXPECT_FALSE(QFile::exists(file)); // the outer hold still stands
    EXPECT_TRUE(ReleaseRegistrySaves());
    ASSERT_TRUE(QFile::exists(file));
    // Drops the memory copy, so the values below prove that the one save held both the first and
    // the last of the fifty.
    Reopen();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Held", false));
    EXPECT_EQ(reg.ReadInteger("v0"), 0);
    EXPECT_EQ(reg.ReadInteger("v49"), 49);
}
