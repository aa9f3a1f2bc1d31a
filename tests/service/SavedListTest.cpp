// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/SavedList.h"
#include "TempDir.h"
#include "TestData.h"
#include "service/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace folioquest;

namespace {

// Follows the saved list from the vector in memory through its encoded bytes to the file on disk.
// The encoded form is a count followed by strings that each carry their length, low byte first,
// with marker values that switch to wider numbers. Saving replaces the file as a whole or reports
// why it could not; loading returns what could be read together with a flag saying whether the
// file was intact. LoadSavedListKeepingDamage also moves a damaged file aside, so that a later
// save cannot overwrite it.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// at once. Binary mode keeps line ends as they are.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(SavedList, AddKeepsOrderAndRefusesEmptyAndDuplicates)
{
    std::vector<std::string> books;
    EXPECT_FALSE(AddToSavedList(books, ""));
    EXPECT_TRUE(AddToSavedList(books, "B\n"));
    EXPECT_TRUE(AddToSavedList(books, "A\n"));
    EXPECT_FALSE(AddToSavedList(books, "B\n"));
    EXPECT_TRUE(AddToSavedList(books, "b\n")); // case counts
    EXPECT_TRUE(AddToSavedList(books, "B\n ")); // so does any other byte
    EXPECT_EQ(books, (std::vector<std::string> { "B\n", "A\n", "b\n", "B\n " }));
}

TEST(SavedList, AddAllSaysWhetherAnyRowWasNew)
{
    std::vector<std::string> books { "A\n" };
    // A known row and an empty one add nothing, so the answer is false and the list stays as it
    // was.
    EXPECT_FALSE(AddAllToSavedList(books, { "A\n", "" }));
    // C appears twice in the same call: rows are also compared with those just added, so the
    // second is refused. One new row is enough for true.
    EXPECT_TRUE(AddAllToSavedList(books, { "A\n", "C\n", "C\n", "D\n" }));
    EXPECT_EQ(books, (std::vector<std::string> { "A\n", "C\n", "D\n" }));
}

TEST(SavedList, RemoveByIndex)
{
    std::vector<std::string> books { "a", "b", "c" };
    RemoveFromSavedList(books, 1);
    EXPECT_EQ(books, (std::vector<std::string> { "a", "c" }));
    // Index 2 is past the end of the two books left, and the call changes nothing.
    RemoveFromSavedList(books, 2);
    EXPECT_EQ(books.size(), 2u);
    RemoveFromSavedList(books, 0);
    RemoveFromSavedList(books, 0);
    EXPECT_TRUE(books.empty());
    EXPECT_EQ(EncodeSavedList(books), Bytes({ 0x00, 0x00 }));
}

TEST(SavedList, EncodedForms)
{
    EXPECT_EQ(EncodeSavedList({}), Bytes({ 0x00, 0x00 }));
    // Two bytes of count, low byte first, then one byte of length and the text.
    EXPECT_EQ(EncodeSavedList({ "abc" }), Bytes({ 0x01, 0x00, 0x03, 'a', 'b', 'c' }));
    // An empty string can be encoded although AddToSavedList refuses to add one; it takes a single
    // zero byte.
    EXPECT_EQ(EncodeSavedList({ "" }), Bytes({ 0x01, 0x00, 0x00 }));

    // Each row sits at the edge of a length form. 254 still fits one byte, while 255 is the marker
    // for a two-byte length. 65534 would read FF FE FF in that form, exactly the mark of a wide
    // string, so it already moves on to four bytes. 70000 is 0x11170, stored as 70 11 01 00.
    const struct
    {
        std::size_t length;
        std::string prefix;
    } lengths[] = {
        { 254, Bytes({ 0xFE }) },
        { 255, Bytes({ 0xFF, 0xFF, 0x00 }) },
        { 65533, Bytes({ 0xFF, 0xFD, 0xFF }) },
        { 65534, Bytes({ 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 }) },
        { 70000, Bytes({ 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 }) },
    };
    for (const auto& c : lengths) {
        const std::string text(c.length, 'x');
        const std::string bytes = EncodeSavedList({ text });
        // The first two bytes hold the count of one string, so the length prefix starts at offset
        // 2.
        EXPECT_EQ(bytes.substr(2, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), 2 + c.prefix.size() + c.length);
        const SavedListContents back = DecodeSavedList(bytes);
        EXPECT_TRUE(back.readable);
        EXPECT_EQ(back.books, std::vector<std::string> { text });
    }
}

TEST(SavedList, LongCountRoundTrips)
{
    // Here 65534 still fits the two-byte count, because a count has only FFFF as its marker. From
    // 65535 on, the marker is followed by four bytes.
    for (std::size_t count : { 65534u, 65535u, 70000u }) {
        const std::vector<std::string> books(count, "x");
        const std::string bytes = EncodeSavedList(books);
        if (count < 65535)
            EXPECT_EQ(bytes.substr(0, 2), Bytes({ 0xFE, 0xFF }));
        else
            EXPECT_EQ(bytes.substr(0, 6),
                Bytes({ 0xFF, 0xFF, int(count & 0xFF), int((count >> 8) & 0xFF), int(count >> 16), 0x00 }));
        const SavedListContents back = DecodeSavedList(bytes);
        EXPECT_TRUE(back.readable);
        EXPECT_EQ(back.books.size(), count);
    }
}

TEST(SavedList, ReadsEveryLengthForm)
{
    // Reading accepts more than saving writes, such as a two-byte length for a text of two
    // characters. After the mark FF FE FF a string is UTF-16 with its length in units, and it
    // comes back as UTF-8: the pair D83D DE00 counts as 2 and becomes one character of four bytes.
    // Half a pair becomes the replacement character U+FFFD.
    const struct
    {
        const char* what;
        std::string bytes;
        std::vector<std::string> books;
    } cases[] = {
        { "two-byte length", Bytes({ 0x01, 0x00, 0xFF, 0x02, 0x00, 'h', 'i' }), { "hi" } },
        { "four-byte length", Bytes({ 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'h', 'i' }),
            { "hi" } },
        { "eight-byte length",
            Bytes({ 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0, 'z' }),
            { "z" } },
        { "long count", Bytes({ 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x01, 'q' }), { "q" } },
        { "wide string", Bytes({ 0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 'h', 0x00, 0xE9, 0x00 }),
            { "h\xC3\xA9" } },
        { "wide with two-byte length",
            Bytes({ 0x01, 0x00, 0xFF, 0xFE, 0xFF, 0xFF, 0x02, 0x00, 0x3D, 0xD8, 0x00, 0xDE }),
            { "\xF0\x9F\x98\x80" } },
        { "wide lone surrogate", Bytes({ 0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xD8 }),
            { "\xEF\xBF\xBD" } },
        { "bytes after the last string are ignored", Bytes({ 0x01, 0x00, 0x01, 'a', 'b' }), { "a" } },
    };
    for (const auto& c : cases) {
        const SavedListContents contents = DecodeSavedList(c.bytes);
        EXPECT_TRUE(contents.readable) << c.what;
        EXPECT_EQ(contents.books, c.books) << c.what;
    }
}

TEST(SavedList, DamagedFiles)
{
    // A string takes at least its length byte, so a count of 5 with three bytes left cannot be
    // true and yields no list. In the row with a length past the end, a count of 3 is possible:
    // the first string is read, the second claims 9 bytes where 2 remain, and it and the third
    // stay empty. A wide length of 2 needs four bytes, not three.
    const struct
    {
        const char* what;
        std::string bytes;
        std::vector<std::string> books;
    } cases[] = {
        { "empty file", "", {} },
        { "half a count", Bytes({ 0x01 }), {} },
        { "short long count", Bytes({ 0xFF, 0xFF, 0x01, 0x00 }), {} },
        // Counts larger than the bytes that follow could hold are not allocated.
        { "huge count", Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 'a' }), {} },
        { "count past the end", Bytes({ 0x05, 0x00, 0x01, 'a', 0x01 }), {} },
        // Damage after the count keeps the count's elements, unread ones empty.
        { "length past the end", Bytes({ 0x03, 0x00, 0x01, 'a', 0x09, 'b', 'c' }), { "a", "", "" } },
        { "string missing", Bytes({ 0x02, 0x00, 0x01, 'a' }), { "a", "" } },
        { "huge length", Bytes({ 0x02, 0x00, 0x01, 'a', 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF }),
            { "a", "" } },
        { "eight-byte length too large",
            Bytes({ 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0, 0, 0, 0 }),
            { "" } },
        { "wide length past the end", Bytes({ 0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 'h', 0x00, 'i' }), { "" } },
    };
    for (const auto& c : cases) {
        const SavedListContents contents = DecodeSavedList(c.bytes);
        EXPECT_FALSE(contents.readable) << c.what;
        // The books are compared although the file is unreadable, because callers get whatever was
        // recovered before the damage.
        EXPECT_EQ(contents.books, c.books) << c.what;
    }
}

TEST(SavedList, FixturesLoadAndResaveNarrow)
{
    const SavedListContents wide = LoadSavedList(TestDataPath("service", "wide-string.arc"));
    EXPECT_TRUE(wide.readable);
    EXPECT_EQ(wide.books, (std::vector<std::string> { "T\xC3\xA9s", "abc" }));
    // Saving writes plain UTF-8 even if the file held wide strings. The length counts bytes, so
    // the three characters of the first book take 4.
    EXPECT_EQ(
        EncodeSavedList(wide.books), Bytes({ 0x02, 0x00, 0x04, 'T', 0xC3, 0xA9, 's', 0x03, 'a', 'b', 'c' }));

    const SavedListContents damaged = LoadSavedList(TestDataPath("service", "damaged.arc"));
    EXPECT_FALSE(damaged.readable);
    EXPECT_EQ(damaged.books, (std::vector<std::string> { "ok", "", "" }));

    TempDir folder;
    // A missing file and a folder in place of the file give the same answer, unreadable and empty,
    // without an exception.
    for (const std::string& path : { TestDataPath("service", "no-such-list.arc"), folder.path().string() }) {
        const SavedListContents missing = LoadSavedList(path);
        EXPECT_FALSE(missing.readable) << path;
        EXPECT_TRUE(missing.books.empty()) << path;
    }
}

TEST(SavedList, SaveReplacesTheFileWhole)
{
    TempDir dir;
    const std::string path = (dir / "MyList.arc").string();
    WriteFile(path, "old contents");
    // The second book is longer than 254 bytes, so the file also contains a two-byte length.
    const std::vector<std::string> books { "One\nBy: A\nPublish Date: 1\nISBN: 1\n", std::string(300, 'y') };
    // An empty optional means that the save succeeded; otherwise it holds the reason as text.
    EXPECT_EQ(SaveSavedList(books, path), std::nullopt);
    EXPECT_EQ(ReadFileBytes(path), EncodeSavedList(books));
    EXPECT_EQ(LoadSavedList(path).books, books);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A file of the user's beside it, under the name a temporary file might have had, is no part of it.
    WriteFile(dir / "MyList.arc.new", "mine");
    EXPECT_EQ(SaveSavedList({ "a" }, path), std::nullopt);
    EXPECT_EQ(ReadFileBytes(path), EncodeSavedList({ "a" }));
    EXPECT_EQ(ReadFileBytes((dir / "MyList.arc.new").string()), "mine");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(SavedList, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    TempDir dir;
    // The target's folder does not exist: the write fails before anything is touched.
    const std::optional<std::string> noFolder
        = SaveSavedList({ "a" }, (dir / "missing" / "MyList.arc").string());
    ASSERT_TRUE(noFolder.has_value());
    // The reason carries the system's own wording for a path that does not exist.
    EXPECT_NE(noFolder->find("No such file or directory"), std::string::npos) << *noFolder;

    // The new file cannot be created (a name at the folder's length limit leaves no room for the
    // temporary one's): the old one stays as it was.
    const std::filesystem::path old = dir / "old" / std::string(250, 'L');
    std::filesystem::create_directories(old.parent_path());
    WriteFile(old, "old contents");
    EXPECT_TRUE(SaveSavedList({ "a" }, old.string()).has_value());
    EXPECT_EQ(ReadFileBytes(old.string()), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(old.parent_path()), {}), 1);

    // The target is a folder: the new file is written but cannot replace it.
    const std::filesystem::path blocked = dir / "MyList.arc";
    std::filesystem::create_directory(blocked);
    // A file inside makes it possible to see that the failed save left the folder's contents
    // alone.
    WriteFile(blocked / "inside", "kept");
    const std::optional<std::string> replace = SaveSavedList({ "a" }, blocked.string());
    ASSERT_TRUE(replace.has_value());
    EXPECT_NE(replace->find("MyList.arc"), std::string::npos) << *replace;
    EXPECT_EQ(ReadFileBytes((blocked / "inside").string()), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "MyList.arc.new"));
}

TEST(SavedList, UnreadableFileIsKeptAsideBeforeAnythingWritesTheList)
{
    TempDir dir;
    const std::string path = (dir / "MyList.arc").string();
    // The count reads 0x7FFE, or 32766 strings, with only a few bytes behind it, so decoding gives
    // up before the first string.
    const std::string damaged = Bytes({ 0xFE, 0x7F, 0x01, 'a' });

    // A list that reads whole, and one that is not there, stay where they are.
    WriteFile(path, EncodeSavedList({ "a" }));
    EXPECT_EQ(LoadSavedListKeepingDamage(path).books, std::vector<std::string> { "a" });
    EXPECT_EQ(ReadFileBytes(path), EncodeSavedList({ "a" }));
    EXPECT_TRUE(LoadSavedListKeepingDamage((dir / "none.arc").string()).books.empty());
    // A missing list is reported as unreadable too, but there are no bytes to keep and no damaged
    // file may appear.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.arc.damaged"));

    // Each damaged file takes the next free name; what could be read still comes back.
    for (const char* pszKept : { "MyList.arc.damaged", "MyList.arc.damaged.1", "MyList.arc.damaged.2" }) {
        // Adding the expected name makes the bytes of each round different, so the check below
        // shows that this round's file landed there and no earlier one was overwritten.
        WriteFile(path, damaged + pszKept);
        const SavedListContents contents = LoadSavedListKeepingDamage(path);
        EXPECT_FALSE(contents.readable);
        EXPECT_EQ(contents.books.size(), 0u) << "a count larger than the bytes is no list";
        // The file is moved, not copied: its old name is free for the next save.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(ReadFileBytes((dir / pszKept).string()), damaged + pszKept);
    }
    // The next save writes a new list and leaves the kept bytes alone.
    EXPECT_EQ(SaveSavedList({ "b" }, path), std::nullopt);
    EXPECT_EQ(ReadFileBytes((dir / "MyList.arc.damaged").string()), damaged + "MyList.arc.damaged");

    // A folder of that name is no list file to move: the save says why it cannot write there.
    const std::filesystem::path folder = dir / "sub" / "MyList.arc";
    std::filesystem::create_directories(folder);
    // The result does not matter here, only that the folder was not renamed as if it were a
    // damaged list.
    LoadSavedListKeepingDamage(folder.string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}
