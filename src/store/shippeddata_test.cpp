// A new document as the installation makes it: the shipped document defaults
// ("project.ini") and text table ("constants.ini") of the build's Data folder,
// read back with the sqlite3 command line.
#include <regex>

#include <gtest/gtest.h>

#include "testsupport/texttable.h"
#include "store/node.h"
#include "testsupport/store.h"

namespace {

class ShippedData : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    defaults = std::make_unique<IniPropSimple>(QUENVEL_BINARY_DIR "/Data/project.ini");
    constants = std::make_unique<IniPropSimple>(QUENVEL_BINARY_DIR "/Data/constants.ini");
    ASSERT_TRUE(defaults->isLoaded());
    ASSERT_TRUE(constants->isLoaded());
    projectSwap.emplace(projectIni, defaults.get());
    constantsSwap.emplace(constantsIni, constants.get());
    previousReporter = setMissingTextReporter(failOnMissingText);
  }
  void TearDown() override {
    setMissingTextReporter(previousReporter);
    constantsSwap.reset();
    projectSwap.reset();
    StoreTest::TearDown();
  }
  MissingTextReporter previousReporter = nullptr;
  std::optional<ScopedGlobal<IniPropSimple*>> projectSwap, constantsSwap;
};

TEST_F(ShippedData, NewDocumentHasCaptionsAndCompressesItsBodies) {
  wxString path = scratch.file("new.vesk");
  Database doc(defaults.get());
  doc.initNew();
  Node* page = doc.getNode(2);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->getAttr(Key::cap).empty()) << "a new page has a caption";
  EXPECT_EQ(doc.getNode(1)->getAttr(Key::cap), constants->get("a.NewNode"));
  EXPECT_FALSE(doc.newNode(2)->getAttr(Key::cap).empty());

  std::string body;
  for (int i = 0; i < 100; ++i) body += "<p>A line of the page that repeats itself.</p>\n";
  page->setBodyText(wxString::FromUTF8(body));
  doc.fileName = path;
  ASSERT_TRUE(doc.saveAll());
  std::string row = sqliteQuery(
      path, "select attr & 1, length(body) < " + std::to_string(body.size() / 4) + " from block where id=2");
  EXPECT_EQ(row, "1|1\n") << "the body is stored compressed";
  EXPECT_EQ(sqliteQuery(path, "select value from project where name='comp'"), "1\n");
  EXPECT_EQ(sqliteQuery(path, "select value from project where name='Fname'"),
            defaults->get("Fname").utf8_string() + "\n");
}

// Each default the program reads, in the form its reader needs; a name
// outside the key table would be dropped without a word by a new document.
TEST_F(ShippedData, DefaultsAreTheKeysTheProgramReadsInTheirForms) {
  const std::regex colour("[0-9A-F]{6}"), points("[1-9][0-9]?"), face(".*[A-Za-z].*");
  const std::regex flag("[01]"), size("-?[0-9]+,[1-9][0-9]*");
  const struct {
    const char* key;
    const std::regex& form;
  } expected[] = {
      {"comp", flag},   {"Fname", face},    {"Fsize", points},  {"fc", colour},  {"bg", colour},
      {"NFname", face}, {"NFsize", points}, {"Nfc", colour},    {"Tbg", colour}, {"Glay", flag},
      {"Gsize", size},  {"GFname", face},   {"GFsize", points}, {"Gfc", colour}, {"Ghi", colour},
      {"Gsfc", colour}, {"Gshi", colour},   {"Gbg", colour},
  };
  for (const auto& e : expected) {
    std::string value = defaults->get(e.key).utf8_string();
    EXPECT_TRUE(std::regex_match(value, e.form)) << e.key << "=" << value;
  }
  EXPECT_EQ(defaults->get("comp"), "1") << "new documents compress their bodies";
  for (const auto& [name, value] : defaults->snapshot())
    EXPECT_GT(attrKeyId(name), 0) << name << " is not a key of the document format";

  Database doc(defaults.get());
  doc.initNew();
  Node* page = doc.getNode(2);
  EXPECT_EQ(page->getAttr(Key::Fname), defaults->get("Fname")) << "a page falls back to the document's font";
  EXPECT_TRUE(page->getColour(Key::bg).IsOk());
  EXPECT_EQ(doc.getProjectIntList(Key::Gsize).size(), 2u);
}

}  // namespace
