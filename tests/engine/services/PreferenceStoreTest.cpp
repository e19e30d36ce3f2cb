/*
 * Runs the preference store against real files in temporary folders: values that survive
 * reopening, damaged or unreadable saves, folders that refuse writes, links and throwaway stores.
 * The store is static, so what one test opens stays open until it is closed or replaced. Its
 * writes go through the shared DiskWriter: Save hands the content over, while Flush and Close get
 * it to the disk. The tests with a failing disk step the writer by hand, Wait to let a write end
 * and Update to deliver its report, and set its clock so that retries fall due when the test says
 * so.
 */
#include "engine/services/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/DiskWriter.h"
#include "support/TempDir.h"
#include "support/WithoutPermissionOverride.h"

using Engine::Services::DiskWriter;
using Engine::Services::PreferenceStore;

namespace {
// Gives an empty string for a file that cannot be opened, so a missing file shows up as a failed
// comparison.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(PreferenceStore, RoundTripsTypedValues) {
    TestSupport::TempDir dir;
    auto file = dir.Path() / "saves" / "prefs.json";
    PreferenceStore::Open(file);
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel", 4), 4);
    PreferenceStore::SetInt("TmpLevel", 7);
    PreferenceStore::SetFloat("TmpCharge", 1.0f);
    PreferenceStore::SetString("name", "x");
    // Flush and not Save, because the next lines look at the disk.
    ASSERT_TRUE(PreferenceStore::Flush());
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    // Opening again makes the store read the file, so the values below come from disk and not from
    // memory.
    PreferenceStore::Open(file);
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel"), 7);
    EXPECT_FLOAT_EQ(PreferenceStore::GetFloat("TmpCharge"), 1.0f);
    EXPECT_EQ(PreferenceStore::GetInt("TmpCharge", -1), -1);  // a float is not an int
    EXPECT_EQ(PreferenceStore::GetString("name"), "x");
    PreferenceStore::Close();
}

TEST(PreferenceStore, CorruptFileIsKeptAsideAndDefaultsUsed) {
    TestSupport::TempDir dir;
    // Three ways to be unusable: text that is not JSON, JSON whose top level is not an object, and
    // an object holding a value of a type the store does not keep.
    for (const char* bad : {"{ not json", "[1, 2]", "{\"values\": {\"a\": [1]}}"}) {
        auto file = dir.Write("prefs.json", bad);
        PreferenceStore::Open(file);
        EXPECT_FALSE(PreferenceStore::HasKey("a"));
        // The bad file has to be moved away by Open itself, before the first save could replace
        // it.
        EXPECT_FALSE(std::filesystem::exists(file)) << bad;
        PreferenceStore::SetInt("TmpLevel", 2);
        ASSERT_TRUE(PreferenceStore::Save());
        PreferenceStore::Close();
        // Clears away this round's good save; the files set aside stay, so the next one needs a
        // new name.
        std::filesystem::remove(file);
    }
    // Each corrupt file was kept, none overwritten.
    EXPECT_EQ(Read(dir.Path() / "prefs.json.corrupt"), "{ not json");
    EXPECT_EQ(Read(dir.Path() / "prefs.json.corrupt.1"), "[1, 2]");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.json.corrupt.2"));
}

// A folder or a device is not a damaged save: Open must throw and must not rename it as it does a
// corrupt file.
TEST(PreferenceStore, SomethingOtherThanAFileIsAnErrorAndLeftAlone) {
    TestSupport::TempDir dir;
    auto folder = dir.Write("saves/keep.txt", "mine").parent_path();
    for (const std::filesystem::path& path : {folder, std::filesystem::path("/dev/null")}) {
        EXPECT_THROW(PreferenceStore::Open(path), std::runtime_error) << path;
        PreferenceStore::Close();
    }
    // Looks only at the message, which has to name the path and say what is there. That Open
    // throws for this folder is already required by the loop above.
    try {
        PreferenceStore::Open(folder);
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read(folder / "keep.txt"), "mine");
    EXPECT_FALSE(std::filesystem::exists(folder.string() + ".corrupt"));
}

TEST(PreferenceStore, UnwritableFolderWarnsOnceRetriesNowAndThenAndSavesOnceItWorks) {
    TestSupport::TempDir dir;
    DiskWriter& writer = DiskWriter::Instance();
    double now = 100;
    // The clock and the log listener capture locals of this test, so both are taken out again
    // before it ends.
    writer.SetClock([&] { return now; });
    std::vector<std::string> messages;
    Engine::Log::SetListener([&](Engine::LogLevel, std::string_view m) { messages.emplace_back(m); });
    // The count is shared by the whole process; from zero, the single warning expected below is
    // this test's own.
    Engine::Log::ResetCounts();

    // The save's folder cannot be made: a file has its name.
    auto blocker = dir.Write("saves", "not a folder");
    auto file = blocker / "prefs.json";
    PreferenceStore::Open(file);
    PreferenceStore::SetInt("TmpLevel", 3);
    EXPECT_TRUE(PreferenceStore::Save());  // handed over; the disk has not answered yet
    // Wait lets the attempt end and Update delivers its failure to the store. Only then can
    // WriteFailing and the result of Save change.
    writer.Wait();
    writer.Update();
    EXPECT_TRUE(PreferenceStore::WriteFailing());
    EXPECT_FALSE(PreferenceStore::Save());
    ASSERT_EQ(Engine::Log::WarningCount(), 1);
    EXPECT_NE(messages.back().find(file.string()), std::string::npos) << messages.back();

    // Every frame saves and hears the writer; the folder becomes writable in between.
    for (int frame = 0; frame < 400; ++frame) {
        now += 1.0 / 60;
        if (frame == 30) std::filesystem::remove(blocker);
        if (frame == 200) PreferenceStore::SetInt("TmpLevel", 4);  // progress made while it fails
        PreferenceStore::Save();
        writer.Update();
        // Waiting for a retry that Update may have started makes the check of the file exact for
        // this frame.
        writer.Wait();
        bool written = std::filesystem::exists(file);
        EXPECT_EQ(written, now >= 100 + DiskWriter::kRetrySeconds) << "frame " << frame;
        if (written) break;
    }
    // The loop stops right after the write, before its report was heard; this Update delivers it
    // and clears the failing state.
    writer.Update();
    EXPECT_EQ(Engine::Log::WarningCount(), 1);
    EXPECT_FALSE(PreferenceStore::WriteFailing());
    EXPECT_NE(messages.back().find("written again"), std::string::npos) << messages.back();
    EXPECT_NE(Read(file).find("\"TmpLevel\": 4"), std::string::npos);

    PreferenceStore::Close();
    Engine::Log::SetListener({});
    writer.SetClock({});
}

TEST(PreferenceStore, CloseWritesWithoutWaitingForTheRetry) {
    TestSupport::TempDir dir;
    DiskWriter& writer = DiskWriter::Instance();
    // Time stands still, so the retry never falls due and only Close can bring the value to disk.
    writer.SetClock([] { return 0.0; });
    auto blocker = dir.Write("saves", "not a folder");
    PreferenceStore::Open(blocker / "prefs.json");
    PreferenceStore::SetInt("TmpLevel", 5);
    PreferenceStore::Save();
    writer.Wait();
    writer.Update();
    std::filesystem::remove(blocker);
    EXPECT_FALSE(PreferenceStore::Save());  // the retry is not due yet
    // Gives the writer its chance although the folder is usable again; the file must still be
    // missing.
    writer.Update();
    writer.Wait();
    EXPECT_FALSE(std::filesystem::exists(blocker / "prefs.json"));
    PreferenceStore::Close();
    EXPECT_NE(Read(blocker / "prefs.json").find("\"TmpLevel\": 5"), std::string::npos);
    writer.SetClock({});
}

// Lack of permission: the save is not read, so nothing is known about it. It stays where it is,
// byte for byte, the game runs on defaults and says so, and nothing is written over it.
TEST(PreferenceStore, SaveThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
    TestSupport::TempDir dir;
    const std::string save = R"({"version": 1, "values": {"TmpLevel": 9}})";
    auto file = dir.Write("prefs.json", save);
    std::filesystem::permissions(file, std::filesystem::perms::none);
    std::vector<std::string> messages;
    Engine::Log::SetListener([&](Engine::LogLevel, std::string_view m) { messages.emplace_back(m); });
    {
        TestSupport::WithoutPermissionOverride asAUser;  // root would read it regardless
        PreferenceStore::Open(file);
    }
    EXPECT_FALSE(PreferenceStore::HasKey("TmpLevel"));
    // Saving is off for this store, which is what protects the unread file from the SetInt and
    // Flush below.
    EXPECT_FALSE(PreferenceStore::Saving());
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("cannot be read"), std::string::npos) << messages.back();
    EXPECT_NE(messages.back().find("left as it is"), std::string::npos) << messages.back();
    PreferenceStore::SetInt("TmpLevel", 1);
    // With saving off there is nothing to write, and that does not count as a failure.
    EXPECT_TRUE(PreferenceStore::Flush());
    PreferenceStore::Close();
    // The test needs the right to read back before it can compare the content.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Read(file), save);
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename(), "prefs.json") << "nothing beside the save: " << e.path();
    Engine::Log::SetListener({});
}

TEST(PreferenceStore, LeftoverTemporaryFileIsRemovedButNeverTheSave) {
    TestSupport::TempDir dir;
    const std::string save = R"({"version": 1, "values": {"TmpLevel": 6}})";
    auto file = dir.Write("prefs.json", save);
    // Cut off in the middle, as an interrupted write would leave it. The complete save beside it
    // must win.
    auto tmp = dir.Write("prefs.json.tmp", R"({"version": 1, "val)");
    PreferenceStore::Open(file);
    EXPECT_FALSE(std::filesystem::exists(tmp));
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel"), 6);
    PreferenceStore::Close();

    // A save that is a link to a file named like the temporary one: the data stays, and writes
    // go where the link points.
    std::filesystem::remove(file);
    dir.Write("prefs.json.tmp", save);
    // The relative target is resolved from the link's own folder, so it means the file written
    // just above. Removing that name as a leftover would leave the link dangling and lose the
    // level.
    std::filesystem::create_symlink("prefs.json.tmp", file);
    PreferenceStore::Open(file);
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel"), 6);
    PreferenceStore::SetInt("TmpLevel", 7);
    ASSERT_TRUE(PreferenceStore::Save());
    PreferenceStore::Close();
    // Replacing the link itself with a new file would also make the value readable, so the link is
    // checked separately.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_NE(Read(file).find("\"TmpLevel\": 7"), std::string::npos);
}

TEST(PreferenceStore, FreshStoreStartsEmptyAndItsFolderGoesAtClose) {
    PreferenceStore::OpenFresh();
    // Taken before Close, as the test needs the path afterwards to see that the folder is gone.
    auto file = PreferenceStore::Path();
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file, PreferenceStore::DefaultPath());
    EXPECT_FALSE(PreferenceStore::HasKey("TmpLevel"));
    PreferenceStore::SetInt("TmpLevel", 2);
    ASSERT_TRUE(PreferenceStore::Flush());
    EXPECT_TRUE(std::filesystem::exists(file));
    PreferenceStore::Close();
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST(PreferenceStore, NonFiniteFloatIsRefusedSoTheSaveStaysReadable) {
    TestSupport::TempDir dir;
    // 1e300 is a valid number in the file but beyond float range: it reads back as infinity.
    auto file = dir.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 3, "Volume": 1e300}})");
    PreferenceStore::Open(file);
    ASSERT_TRUE(std::isinf(PreferenceStore::GetFloat("Volume")));
    // JSON has no way to write infinity or NaN, so storing one would make the whole save
    // unreadable. A refused value leaves the key as it was: Volume stays, TmpCharge keeps 0.5 and
    // Other is never created.
    PreferenceStore::SetFloat("Volume", PreferenceStore::GetFloat("Volume"));
    PreferenceStore::SetFloat("TmpCharge", 0.5f);
    PreferenceStore::SetFloat("TmpCharge", std::numeric_limits<float>::quiet_NaN());
    PreferenceStore::SetFloat("Other", -std::numeric_limits<float>::infinity());
    PreferenceStore::SetInt("TmpLevel", 4);
    ASSERT_TRUE(PreferenceStore::Save());
    // Opened again without Close: what Save handed over must be what this Open reads.
    PreferenceStore::Open(file);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt")) << Read(file);
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel"), 4);
    EXPECT_FLOAT_EQ(PreferenceStore::GetFloat("TmpCharge"), 0.5f);
    EXPECT_FALSE(PreferenceStore::HasKey("Other"));
    EXPECT_TRUE(PreferenceStore::HasKey("Volume"));
    PreferenceStore::Close();
}
