// The shipped i686 Lumora.exe's resources, read back from the file through
// Windows' own resource functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/version.h"

namespace {

// The version text as the version record holds it.
const std::wstring kVersion(LUMORA_VERSION, LUMORA_VERSION + sizeof LUMORA_VERSION - 1);

// The executable is opened once for all the tests of this suite and shared through module_. SetUp
// repeats the check for each test, so a missing build fails every one with the same hint instead
// of reading from a null module.
class ReleaseResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Mapped as data: none of its code runs and its DLLs are not loaded, so a test process of
    // another architecture can read it too.
    module_ = LoadLibraryExW(LUMORA_RELEASE_EXE, nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  static void TearDownTestSuite() { FreeLibrary(module_); }
  void SetUp() override { ASSERT_NE(module_, nullptr) << "build the win32-release preset first"; }

  // A view straight into the mapped file: nothing is copied, and it is valid until
  // TearDownTestSuite frees the module. A missing resource gives an empty view, so callers check
  // the size before reading.
  static std::string_view Bytes(LPCWSTR type, int id) {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    return {static_cast<const char*>(LockResource(LoadResource(module_, found))),
            SizeofResource(module_, found)};
  }

  // Lists each language a resource is stored under. Comparing the whole list catches a second copy
  // in another language as well as a wrong one; a missing resource gives an empty list.
  static std::vector<WORD> Languages(LPCWSTR type, int id) {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(
        module_, type, MAKEINTRESOURCEW(id),
        [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) -> BOOL {
          // Windows takes a plain function here, so the lambda captures nothing and gets the
          // vector through the callback's parameter.
          reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&languages));
    return languages;
  }

  static inline HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
// An entry of the icon group as stored in the file, 14 bytes long. Without the packing the
// compiler would round it up to 16, and every entry after the first would be read from the wrong
// place.
struct GroupEntry {
  BYTE width, height, colorCount, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(ReleaseResources, IconGroupHoldsEightUncompressedImagesWithMasks) {
  struct Image {
    int id, size, bits;
  };
  // In the order of the group: the 8-bit images from large to small, then the 32-bit ones.
  const Image expected[] = {{30001, 48, 8},  {30002, 32, 8},  {30003, 24, 8},  {30004, 16, 8},
                            {30005, 48, 32}, {30006, 32, 32}, {30007, 24, 32}, {30008, 16, 32}};
  const std::string_view group = Bytes(RT_GROUP_ICON, 1);
  // The group opens with three words: a reserved one, the type and the number of images. The
  // entries follow at byte 6.
  ASSERT_GE(group.size(), 6u);
  const WORD* header = reinterpret_cast<const WORD*>(group.data());
  EXPECT_EQ(header[1], 1);  // icon, not cursor
  ASSERT_EQ(header[2], 8);
  // For eight images 6 + 8 * 14 = 118 bytes, with nothing left over.
  ASSERT_EQ(group.size(), 6 + 8 * sizeof(GroupEntry));
  EXPECT_EQ(Languages(RT_GROUP_ICON, 1), std::vector<WORD>{LANG_NEUTRAL});

  for (int n = 0; n < 8; ++n) {
    const Image& want = expected[n];
    SCOPED_TRACE(want.id);
    const auto& entry = reinterpret_cast<const GroupEntry*>(group.data() + 6)[n];
    EXPECT_EQ(entry.id, want.id);
    EXPECT_EQ(entry.width, want.size);
    EXPECT_EQ(entry.bitCount, want.bits);
    EXPECT_EQ(Languages(RT_ICON, want.id), std::vector<WORD>{LANG_NEUTRAL});

    const std::string_view image = Bytes(RT_ICON, want.id);
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
    const auto& info = *reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
    EXPECT_EQ(info.biSize, sizeof(BITMAPINFOHEADER));  // a bitmap, not PNG
    EXPECT_EQ(info.biWidth, want.size);
    EXPECT_EQ(info.biHeight, 2 * want.size);  // colour image and mask
    EXPECT_EQ(info.biBitCount, want.bits);
    EXPECT_EQ(info.biCompression, static_cast<DWORD>(BI_RGB));
    const std::size_t palette = want.bits == 8 ? 256 * 4 : 0;
    // For an 8-bit image a count of 0 means the full palette of 256 colours, so both spellings are
    // accepted.
    EXPECT_TRUE(want.bits != 8 || info.biClrUsed == 0 || info.biClrUsed == 256);
    // Bitmap rows are padded to whole groups of 32 bits. At 48 pixels and 8 bits a colour row
    // takes 48 bytes and a mask row, at one bit a pixel, 8 instead of 6.
    const std::size_t colourRow = ((want.size * want.bits + 31) / 32) * 4;
    const std::size_t maskRow = ((want.size + 31) / 32) * 4;
    // Header, palette, colour rows and mask rows account for every byte. For 48 pixels at 8 bits:
    // 40 + 1024 + (48 + 8) * 48 = 3752.
    EXPECT_EQ(image.size(), 40 + palette + (colourRow + maskRow) * want.size);
    if (want.bits == 32) {
      // Real alpha: both see-through and solid pixels.
      bool clear = false, solid = false;
      for (int pixel = 0; pixel < want.size * want.size; ++pixel) {
        // Pixels follow the 40-byte header directly, as 32-bit images have no palette; alpha is
        // the last of a pixel's four bytes.
        const auto alpha = static_cast<unsigned char>(image[40 + 4 * pixel + 3]);
        clear |= alpha == 0;
        solid |= alpha == 255;
      }
      EXPECT_TRUE(clear && solid);
    }
  }
}

// Walks the nodes of a version record: length, value length, type, key.
struct VersionNode {
  std::wstring key;
  // Points into the bytes given to ParseNode, so a node must not outlive the module they came
  // from.
  std::string_view value;
  std::vector<VersionNode> children;
};

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// Reads one node and, by calling itself, all the nodes below it. Each child starts on a multiple
// of four, so offsets counted from the child's own start align just like those counted from the
// root.
VersionNode ParseNode(std::string_view bytes) {
  const auto* words = reinterpret_cast<const WORD*>(bytes.data());
  const std::size_t length = words[0];
  VersionNode node;
  node.key = reinterpret_cast<const wchar_t*>(bytes.data() + 6);
  // The key starts at byte 6 and ends with a null. VS_VERSION_INFO has 15 characters: 6 + 16 * 2 =
  // 38, so its value starts at 40.
  std::size_t offset = Align4(6 + (node.key.size() + 1) * 2);
  // Type 1 is text, whose length is counted in characters of two bytes; binary values are counted
  // in bytes.
  const std::size_t valueBytes = words[2] == 1 ? words[1] * 2u : words[1];
  node.value = bytes.substr(offset, valueBytes);
  offset = Align4(offset + valueBytes);
  while (offset < length) {
    const std::size_t childLength = *reinterpret_cast<const WORD*>(bytes.data() + offset);
    // A length of zero would leave the offset where it is and the loop would never end.
    if (childLength == 0) break;
    node.children.push_back(ParseNode(bytes.substr(offset, childLength)));
    offset = Align4(offset + childLength);
  }
  return node;
}

std::wstring Text(std::string_view value) {
  std::wstring text(reinterpret_cast<const wchar_t*>(value.data()), value.size() / 2);
  // Cuts at the first null, which drops the terminator; if there is none, find gives npos and the
  // whole text is kept.
  return text.substr(0, text.find(L'\0'));
}

TEST_F(ReleaseResources, VersionRecordHoldsExactlyItsFiveStrings) {
  EXPECT_EQ(Languages(RT_VERSION, 1), std::vector<WORD>{0x0409});
  const VersionNode root = ParseNode(Bytes(RT_VERSION, 1));
  ASSERT_EQ(root.key, L"VS_VERSION_INFO");
  ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
  const auto& fixed = *reinterpret_cast<const VS_FIXEDFILEINFO*>(root.value.data());
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // The high word is the major version and the low word the minor, so this is 1.0.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 0u);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  // 4 is 32-bit Windows, and 1 on the next line an application.
  EXPECT_EQ(fixed.dwFileOS, 4u);
  EXPECT_EQ(fixed.dwFileType, 1u);
  EXPECT_EQ(fixed.dwFileSubtype, 0u);
  EXPECT_EQ(fixed.dwFileDateMS | fixed.dwFileDateLS, 0u);

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  ASSERT_EQ(strings.key, L"StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  // Language and code page in hexadecimal: 0409 is US English and 04B0 is 1200, Unicode. The
  // Translation pair below must name the same two, since readers use it to find this table.
  EXPECT_EQ(strings.children[0].key, L"040904B0");
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  for (const VersionNode& entry : strings.children[0].children) {
    entries.emplace_back(entry.key, Text(entry.value));
  }
  const std::vector<std::pair<std::wstring, std::wstring>> expected{
      {L"ProductName", L"Lumora"},
      {L"FileVersion", kVersion},
      {L"ProductVersion", kVersion},
      {L"InternalName", L"Lumora"},
      {L"OriginalFilename", L"Lumora.exe"}};
  // Compares the whole list, so an extra, missing or reordered string fails as surely as a wrong
  // one.
  EXPECT_EQ(entries, expected);

  const VersionNode& variables = root.children[1];
  ASSERT_EQ(variables.key, L"VarFileInfo");
  ASSERT_EQ(variables.children.size(), 1u);
  EXPECT_EQ(variables.children[0].key, L"Translation");
  const std::string_view translation = variables.children[0].value;
  ASSERT_EQ(translation.size(), 4u);
  const auto* pair = reinterpret_cast<const WORD*>(translation.data());
  EXPECT_EQ(pair[0], 0x0409);
  EXPECT_EQ(pair[1], 1200);
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // Moves on by one character after each match, so overlapping matches would count as well.
  for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(ReleaseResources, ManifestAsksForCommonControlsSixAndNothingElse) {
  // 24 is the resource type of a manifest, RT_MANIFEST.
  EXPECT_EQ(Languages(MAKEINTRESOURCEW(24), 1), std::vector<WORD>{0x0409});
  const std::string_view manifest = Bytes(MAKEINTRESOURCEW(24), 1);
  ASSERT_FALSE(manifest.empty());
  EXPECT_TRUE(manifest.starts_with("<?xml"));
  EXPECT_NE(manifest.find("standalone=\"yes\""), manifest.npos);
  // One identity is the program's own and the other names the common controls it depends on; both
  // must say X86.
  EXPECT_EQ(Count(manifest, "<assemblyIdentity"), 2u);
  EXPECT_EQ(Count(manifest, "processorArchitecture=\"X86\""), 2u);
  EXPECT_EQ(Count(manifest, "<dependency>"), 1u);
  EXPECT_EQ(Count(manifest, "name=\"Microsoft.Windows.Common-Controls\""), 1u);
  EXPECT_EQ(Count(manifest, "version=\"6.0.0.0\""), 1u);
  EXPECT_EQ(Count(manifest, "publicKeyToken=\"6595b64144ccf1df\""), 1u);
  EXPECT_EQ(Count(manifest, "language=\"*\""), 1u);
  // Searched for as plain text anywhere in the manifest, so even a comment that mentions one of
  // these words would fail the test.
  for (std::string_view absent : {"Lumora", "trustInfo", "requestedExecutionLevel", "dpiAware",
                                  "dpiAwareness", "compatibility", "supportedOS"}) {
    EXPECT_EQ(manifest.find(absent), manifest.npos) << absent;
  }
}

// The unpacked release zip, named by LUMORA_PACKAGE_DIR.
TEST(Package, HoldsBothProgramsThePagePluginAndAReadMeWithTheirVersionRecords) {
  const char* where = std::getenv("LUMORA_PACKAGE_DIR");
  // An ordinary run has no unpacked package, so the test is skipped there and does not fail.
  if (where == nullptr) GTEST_SKIP() << "run through the ReleasePackage test";
  const std::string folder = std::string(where) + "\\Lumora-" LUMORA_VERSION "-win32";
  std::vector<std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    // Leaves out the entries for the folder itself and its parent.
    if (found.cFileName[0] != '.') files.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // The order in which files are found depends on the file system. Sorting by character code puts
  // capitals first, hence README.txt before lumora-tags.exe.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Lumora.exe", "README.txt", "lumora-tags.exe",
                                             "lumora-tags.zip", "lumora.html"}));
  // The page, whole: one file with its WebAssembly inside.
  HANDLE page = CreateFileA((folder + "\\lumora.html").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(page, INVALID_HANDLE_VALUE);
  // Exactly the length of the doctype it is compared with, so a byte order mark or blank line in
  // front would fail.
  std::string start(15, '\0');
  DWORD got = 0;
  ReadFile(page, start.data(), 15, &got, nullptr);
  EXPECT_EQ(start, "<!DOCTYPE html>");
  EXPECT_GT(GetFileSize(page, nullptr), 30000u);
  CloseHandle(page);

  for (const std::wstring name : {L"Lumora", L"lumora-tags"}) {
    // Widens the folder name character by character, which is right for plain ASCII paths.
    const std::wstring path = std::wstring(folder.begin(), folder.end()) + L"\\" + name + L".exe";
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_NE(found, nullptr);
    const VersionNode root =
        ParseNode({static_cast<const char*>(LockResource(LoadResource(module, found))),
                   SizeofResource(module, found)});
    ASSERT_FALSE(root.children.empty());
    // Checked before children[0] is used below, so a record without a string table fails here
    // instead of being read out of bounds.
    ASSERT_EQ(root.children[0].children.size(), 1u);
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (const VersionNode& entry : root.children[0].children[0].children) {
      entries.emplace_back(entry.key, Text(entry.value));
    }
    const std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"ProductName", L"Lumora"},
        {L"FileVersion", kVersion},
        {L"ProductVersion", kVersion},
        {L"InternalName", name},
        {L"OriginalFilename", name + L".exe"}};
    EXPECT_EQ(entries, expected);
    // Comes after the comparison because the nodes still point into the module; the strings in
    // entries are copies.
    FreeLibrary(module);
  }
}

}  // namespace
