#pragma once

// Fixture pieces shared by the shell's tests: a temporary program folder
// that the shell's process-wide paths point into, a temporary config folder
// for the account and recent lists, and UTF-16LE file contents.

#include "support/SupportTestUtil.h"

#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"

#include "platform/config/ConfigStore.h"
#include "platform/secret/SecretStore.h"
#include "shell/core/AppState.h"

#include <gtest/gtest.h>

namespace shelltest {

inline std::string Utf16LeFile(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// A fresh program folder and config folder for every test; the shell's
// globals are put back to their start-up state around it.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppDir(supporttest::U16(m_programFolder.path()));
        ClearAppPaths();
        ResetSettingsToDefaults();
        platform::ConfigStore::SetConfigFolder(m_configFolder.path());
        platform::SecretStore::UseSessionOnly(true);
    }
    void TearDown() override
    {
        ClearAppPaths();
        ResetSettingsToDefaults();
        g_App.strAppDir.clear();
        platform::ConfigStore::SetConfigFolder({});
    }

    // Points the settings file into the program folder with the content.
    void WriteSettings(std::u16string_view text)
    {
        g_App.strSettingsFile = supporttest::U16(m_programFolder / "MainSettings.ini");
        supporttest::WriteBytes(m_programFolder / "MainSettings.ini", Utf16LeFile(text));
    }

    supporttest::TemporaryFolder m_programFolder;
    supporttest::TemporaryFolder m_configFolder;
};

} // namespace shelltest
