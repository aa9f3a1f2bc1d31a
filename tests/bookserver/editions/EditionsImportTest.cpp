// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Works and editions in a catalogue built from ONIX related material and from CSV columns.
#include "TempDir.h"
#include "TestData.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/import/CatalogueImport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace folioquest;

namespace {

// "isbn relation" per other edition, newest first.
std::string EditionsOf(CCatalogue& catalogue, const std::string& isbn)
{
    std::string list;
    for (const OtherEdition& edition : catalogue.Editions(isbn))
        list += edition.book.isbn + " " + edition.relation + "\n";
    return list;
}

} // namespace

TEST(EditionsImport, OnixRelatedWorkAndEveryEditionRelationCode)
{
    TempDir dir;
    const CatalogueBuildResult built
        = BuildCatalogue(dir / "catalogue.sqlite", { TestDataPath("feeds", "onix-editions.xml") }, false, {});
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.books, 12u);
    CCatalogue catalogue(dir / "catalogue.sqlite");

    // The ninth edition's record states each relation; the fifth joins by the work and its number says
    // how it stands. The study guide (01, "includes") and the product not in the message are not listed.
    EXPECT_EQ(EditionsOf(catalogue, "9780000020017"),
        "9780000020031 newer edition\n" // 05, where the labels and dates say nothing
        "9780000020048 other format\n" // 06
        "9780000020055 other format\n" // 13
        "9780000020062 other format\n" // 27
        "9780000020079 other market\n" // 32
        "9780000020086 other market\n" // 33
        "9780000020093 other format\n" // 01 and 27: the code that makes it an edition counts
        "9780000020024 older edition\n" // 03
        "9780000020123 older edition\n"); // edition 5 of 9

    // Seen from the other side, each stated relation holds the other way round; between two books that
    // no record relates, the labels and dates decide.
    const std::string fromReplaced = EditionsOf(catalogue, "9780000020024");
    EXPECT_NE(fromReplaced.find("9780000020017 newer edition\n"), std::string::npos) << fromReplaced;
    EXPECT_NE(fromReplaced.find("9780000020123 older edition\n"), std::string::npos) << fromReplaced;
    EXPECT_NE(fromReplaced.find("9780000020031 newer edition\n"), std::string::npos) << fromReplaced;
    const std::string fromNewer = EditionsOf(catalogue, "9780000020031");
    EXPECT_NE(fromNewer.find("9780000020017 older edition\n"), std::string::npos) << fromNewer;
    EXPECT_NE(fromNewer.find("9780000020048 edition\n"), std::string::npos) << fromNewer;
    EXPECT_NE(EditionsOf(catalogue, "9780000020079").find("9780000020017 other market\n"), std::string::npos);

    EXPECT_EQ(EditionsOf(catalogue, "9780000020109"), ""); // the study guide
    EXPECT_EQ(EditionsOf(catalogue, "9780000020130"), ""); // a work named by relation 02, not 01
    EXPECT_EQ(EditionsOf(catalogue, "9780000020116"), ""); // not in the catalogue
}

TEST(EditionsImport, CsvWorkAndEditionColumns)
{
    TempDir dir;
    {
        std::ofstream csv(dir / "books.csv", std::ios::binary);
        csv << "title,author,published,isbn,work,edition\n"
               "Calculus,James Stewart,2015,9780000030016,calc,8\n"
               "Calculus,James Stewart,2020,9780000030023,calc,9\n"
               "Calculus,James Stewart,2020,9780000030030,calc,9 International\n"
               "Calculus,James Stewart,2020,9780000030047,calc,\"9, eBook\"\n"
               "Calculus,James Stewart,2012,9780000030054, calc ,\n"
               "Alone,Nobody,2000,9780000030061,,\n"
               "Solo,Somebody,2001,9780000030078,solo,1\n"
               // Another work of the same label in another list: a work key is the whole text.
               "Calculus Workbook,Ann Author,2019,9780000030085,calc 2,9\n";
    }
    const CatalogueBuildResult built
        = BuildCatalogue(dir / "catalogue.sqlite", { dir / "books.csv" }, false, {});
    ASSERT_EQ(built.error, "");
    CCatalogue catalogue(dir / "catalogue.sqlite");
    EXPECT_EQ(EditionsOf(catalogue, "9780000030023"),
        "9780000030030 other market\n"
        "9780000030047 other format\n"
        "9780000030016 older edition\n"
        "9780000030054 older edition\n");
    EXPECT_EQ(EditionsOf(catalogue, "9780000030054"),
        "9780000030023 newer edition\n"
        "9780000030030 other market\n"
        "9780000030047 newer edition\n"
        "9780000030016 newer edition\n");
    EXPECT_EQ(EditionsOf(catalogue, "9780000030061"), "");
    EXPECT_EQ(EditionsOf(catalogue, "9780000030078"), "");
    EXPECT_EQ(EditionsOf(catalogue, "9780000030085"), "");
}

TEST(EditionsImport, GroupsJoinByKeyAndByRelatedProducts)
{
    const auto book = [](const char* isbn, const char* work) {
        Book made;
        made.isbn = isbn;
        made.work = work;
        return made;
    };
    std::vector<Book> books = { book("1", "w2"), book("2", ""), book("3", "w1"), book("4", ""), book("5", ""),
        book("6", "w3"), book("7", "") };
    std::vector<Book*> pointers;
    for (Book& each : books)
        pointers.push_back(&each);
    // 2 and 3 join w1 and w2 into one work; 4 and 5 form one by their link alone, 7 joins 6 through a
    // book the catalogue does not hold.
    GroupWorks(pointers,
        { EditionLink { "2", "1", "older edition" }, EditionLink { "3", "2", "other format" },
            EditionLink { "5", "4", "newer edition" }, EditionLink { "7", "8", "other market" },
            EditionLink { "8", "6", "other market" } });
    std::string works;
    for (const Book& each : books)
        works += each.isbn + "=" + each.work + " ";
    EXPECT_EQ(works, "1=w1 2=w1 3=w1 4=4 5=4 6=w3 7=w3 ");
}

TEST(EditionsImport, OnixShortTags)
{
    TempDir dir;
    const auto product = [](const std::string& isbn, const std::string& inside) {
        return "<product><a001>" + isbn + "</a001><a002>03</a002><productidentifier><b221>15</b221><b244>"
            + isbn
            + "</b244></productidentifier><descriptivedetail><titledetail><b202>01</b202><titleelement>"
              "<x409>01</x409><b203>Physics</b203></titleelement></titledetail>"
            + inside + "</product>";
    };
    {
        std::ofstream onix(dir / "short.xml", std::ios::binary);
        onix << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<ONIXmessage release=\"3.0\" xmlns=\"http://ns.editeur.org/onix/3.0/short\"><header/>"
             << product("9780000030092",
                    "<b057>4</b057></descriptivedetail><relatedmaterial><relatedwork><x454>01</x454>"
                    "<workidentifier><b201>01</b201><b244>physics</b244></workidentifier></relatedwork>"
                    "<relatedproduct><x455>06</x455><productidentifier><b221>15</b221><b244>9780000030108</"
                    "b244>"
                    "</productidentifier></relatedproduct></relatedmaterial>")
             << product("9780000030108", "<b058>Loose-leaf</b058></descriptivedetail>")
             << product("9780000030115",
                    "<b057>3</b057></descriptivedetail><relatedmaterial><relatedwork><x454>01</x454>"
                    "<workidentifier><b201>01</b201><b244>physics</b244></workidentifier></relatedwork>"
                    "</relatedmaterial>")
             << "</ONIXmessage>\n";
    }
    const CatalogueBuildResult built
        = BuildCatalogue(dir / "catalogue.sqlite", { dir / "short.xml" }, false, {});
    ASSERT_EQ(built.error, "");
    CCatalogue catalogue(dir / "catalogue.sqlite");
    // Without dates, the edition numbers order them.
    EXPECT_EQ(
        EditionsOf(catalogue, "9780000030092"), "9780000030115 older edition\n9780000030108 other format\n");
    // A format alone says nothing of how it stands to a numbered edition.
    EXPECT_EQ(EditionsOf(catalogue, "9780000030115"), "9780000030092 newer edition\n9780000030108 edition\n");
}
