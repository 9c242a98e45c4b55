// polvex.dll as a Windows host sees it: exactly the functions its public header declares,
// under their plain names, and nothing needed at run time beyond the system's own DLLs.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <set>
#include <string>

#include "support/declared_functions.h"

namespace {

// The names polvex.h declares, read from the source tree's copy of the header; the export test
// compares them in both directions with the DLL's named exports.
std::set<std::string> DeclaredFunctions() {
    return pvtest::DeclaredFunctions(POLVEX_SOURCE_DIR "/polvex/polvex.h");
}

// The DLL mapped as an image, its tables read through the headers of the mapped file.
class LibraryImage : public ::testing::Test {
protected:
    void SetUp() override {
        // DONT_RESOLVE_DLL_REFERENCES maps the image without loading the DLLs it imports or
        // running its entry point, so its tables can be read even where an import could not be
        // resolved.
        module_ = LoadLibraryExW(L"polvex.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(module_, nullptr) << "polvex.dll not found next to the test program";
        base_ = reinterpret_cast<const BYTE *>(module_);
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base_);
        // e_lfanew is the offset of the NT headers from the start of the file, and in a mapped
        // image it is also their offset from the base.
        nt_ = reinterpret_cast<const IMAGE_NT_HEADERS *>(base_ + dos->e_lfanew);
        ASSERT_EQ(nt_->Signature, IMAGE_NT_SIGNATURE);
    }
    void TearDown() override {
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // index is one of the IMAGE_DIRECTORY_ENTRY_* constants; each entry holds an RVA and a size,
    // and a size of 0 means the image has no such table.
    const IMAGE_DATA_DIRECTORY &Directory(int index) const {
        return nt_->OptionalHeader.DataDirectory[index];
    }
    // An RVA is an offset from the image base, so adding it to base_ gives the address of that
    // data in the mapped image.
    template <typename T>
    const T *At(DWORD rva) const {
        return reinterpret_cast<const T *>(base_ + rva);
    }

    std::set<std::string> ExportedNames() const {
        std::set<std::string> names;
        const IMAGE_DATA_DIRECTORY &directory = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
        if (directory.Size == 0) return names;
        const auto *exports = At<IMAGE_EXPORT_DIRECTORY>(directory.VirtualAddress);
        const auto *nameRvas = At<DWORD>(exports->AddressOfNames);
        // Only named exports are collected: AddressOfNames holds NumberOfNames RVAs, each pointing
        // to a null-terminated name, so an export reachable only by ordinal never appears in the
        // set.
        for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.insert(At<char>(nameRvas[i]));
        return names;
    }

    // Upper-cased names of the DLLs the image imports from.
    std::set<std::string> ImportedModules() const {
        std::set<std::string> names;
        const IMAGE_DATA_DIRECTORY &directory = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        if (directory.Size == 0) return names;
        // The descriptor array ends with an all-zero entry, so a Name of 0 stops the walk.
        for (const auto *entry = At<IMAGE_IMPORT_DESCRIPTOR>(directory.VirtualAddress);
             entry->Name != 0; ++entry) {
            std::string name = At<char>(entry->Name);
            // Upper-casing makes the comparison independent of the case the linker wrote, e.g.
            // "kernel32.dll" becomes "KERNEL32.DLL"; the unsigned char cast keeps toupper defined
            // for bytes above 127.
            for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            names.insert(name);
        }
        return names;
    }

    HMODULE module_ = nullptr;
    const BYTE *base_ = nullptr;
    const IMAGE_NT_HEADERS *nt_ = nullptr;
};

TEST_F(LibraryImage, ExportsExactlyTheDeclaredFunctionsUnderTheirPlainNames) {
    const std::set<std::string> declared = DeclaredFunctions();
    // More than 40 names shows that the header was parsed; with an empty set every export would
    // only be listed as undeclared.
    ASSERT_GT(declared.size(), 40u) << "the header's declarations were not found";
    const std::set<std::string> exported = ExportedNames();
    // Mismatches are gathered into space-separated lists, so one failure names all of them.
    std::string undeclared, missing;
    for (const std::string &name : exported) {
        if (!declared.count(name)) undeclared += name + " ";
    }
    for (const std::string &name : declared) {
        if (!exported.count(name)) missing += name + " ";
        // The name a host's GetProcAddress uses reaches the function.
        EXPECT_NE(GetProcAddress(module_, name.c_str()), nullptr) << name;
    }
    EXPECT_EQ(undeclared, "") << "exported but not in the header (decorated names show here)";
    EXPECT_EQ(missing, "") << "declared but not exported";
}

TEST_F(LibraryImage, NeedsOnlyTheSystemsDlls) {
    const std::set<std::string> system = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "MSVCRT.DLL"};
    const std::set<std::string> imported = ImportedModules();
    // GDI32 must be imported; if the import table were not read at all, the loop below would find
    // nothing and pass.
    EXPECT_TRUE(imported.count("GDI32.DLL")) << "the import table was not found";
    for (const std::string &name : imported) {
        EXPECT_TRUE(system.count(name)) << "polvex.dll needs " << name;
    }
}

}  // namespace
