#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/DateTime.h"

// The player's profile. Every value kept from one start to the next lives in the preferences
// store and is reached through here: typed properties with a fixed key and default, free
// params, date-times, countdown timers and the day count since the first start. Nothing stored
// is cached: each read asks the store and each write goes through at once. The current
// date-time always comes from the trusted clock.
//
// A property X reads as X() and is written as X(value).
class Stats {
public:
    using TempValue = std::variant<int, float, bool, std::string>;

    // The single instance, created on first use: that fixes the first-start date and
    // subscribes to the remote-settings service. Every operation below makes sure it exists.
    static Stats& Instance();

    // --- Stored properties ---
    static int coins();
    static void coins(int value);  // a rise also raises TotalCoins
    static int Diamonds();
    static void Diamonds(int value);  // a rise also raises TotalDiamonds
    static int TotalCoins();
    static void TotalCoins(int value);
    static int TotalDiamonds();
    static void TotalDiamonds(int value);
    static int level();
    static void level(int value);
    static float MaxFlyDistance();
    static void MaxFlyDistance(float value);  // stores only a larger value
    static int firstJumpLevel();
    static void firstJumpLevel(int value);
    static int forwardLevel();
    static void forwardLevel(int value);
    static int cashLevel();
    static void cashLevel(int value);
    static int parachuteLevel();
    static void parachuteLevel(int value);
    static int HatSkin();
    static void HatSkin(int value);
    static int HatSkinsOpened();
    static void HatSkinsOpened(int value);
    static int JetpackSkin();
    static void JetpackSkin(int value);
    static std::string JetpackShopMask();
    static void JetpackShopMask(std::string_view value);
    static int CharSkin();
    static void CharSkin(int value);
    static std::string CharShopMask();
    static void CharShopMask(std::string_view value);
    static int BikeSkin();
    static void BikeSkin(int value);
    static std::string BikeShopMask();
    static void BikeShopMask(std::string_view value);
    static std::string NewSkinsShopMask();
    static void NewSkinsShopMask(std::string_view value);
    static bool muteSFX();
    static void muteSFX(bool value);
    static bool muteVibro();
    static void muteVibro(bool value);
    static int IsTutorialPassed();
    static void IsTutorialPassed(int value);
    static int AchivEnable();
    static void AchivEnable(int value);
    static int AchivDistance();
    static void AchivDistance(int value);
    static int AchivLevel();
    static void AchivLevel(int value);
    static int AchivTramplin();
    static void AchivTramplin(int value);
    static int AchivJetpack();
    static void AchivJetpack(int value);
    static int AchivOffline();
    static void AchivOffline(int value);
    static int AchivTotalCoins();
    static void AchivTotalCoins(int value);
    static int AchivTotalDiamonds();
    static void AchivTotalDiamonds(int value);
    static int AchivOpenHats();
    static void AchivOpenHats(int value);
    static int AchivOpenJetpacks();
    static void AchivOpenJetpacks(int value);
    static int AchivOpenCharacters();
    static void AchivOpenCharacters(int value);
    static int AchivOpenBikes();
    static void AchivOpenBikes(int value);
    static int AchivRewardedVideo();
    static void AchivRewardedVideo(int value);

    // --- Memory-only properties ---
    static int scores();            // distance of the last finished run, whole metres
    static void scores(int value);  // negative values store 0
    static int LastDayStart();

    // --- Currency ---
    static bool SpendCoins(int need);

    // --- Params: free keys chosen by the caller ---
    static void SetParam(std::string_view name, int value);
    // A value the game can work out again (the quality test's frame rate): on disk with the
    // profile's next write, so the play frame that sets it does not wait for the disk.
    static void SetParamLater(std::string_view name, int value);
    static void SetParam(std::string_view name, std::string_view value);
    static void SetParam(std::string_view name, const char* value) {
        SetParam(name, std::string_view(value));
    }
    static void SetParam(std::string_view name, float value);
    static int GetParamInt(std::string_view name, int defValue);
    static std::string GetParamStr(std::string_view name, std::string_view defValue);
    static bool HasParam(std::string_view name);
    static int ParamIncInt(std::string_view name, int addValue);

    // --- Date-times and days ---
    static engine::DateTime TimeNow();
    static void SaveDTime(std::string_view paramName, engine::DateTime dt);
    static engine::DateTime LoadDTime(std::string_view paramName, engine::DateTime def);
    static bool HasSavedDTime(std::string_view paramName);
    // A culture-neutral date and time ("MM/dd/yyyy HH:mm:ss" and its shorter forms, or
    // "yyyy-MM-dd[THH:mm:ss]"), local time unless it names a zone.
    static bool ParseIndp(std::string_view str, engine::DateTime& dt);
    static int DaysFromStart();
    static int DaysBetweenStart();

    // --- Countdown timers ---
    static void SetTimer(std::string_view name, int seconds);
    static float GetTimer(std::string_view name);  // seconds left; negative once run out, 0 if never set
    static bool HasTimer(std::string_view name);

    // --- Temporary variables (memory only) ---
    static void SetTempVar(std::string_view name, TempValue v);
    static std::optional<TempValue> GetTempVar(std::string_view name);
    static int GetTempVarInt(std::string_view name, int default_int);

    // --- Remote settings ---
    static int GetRemoteInt(std::string_view name, int defaultValue);
    static float GetRemoteFloat(std::string_view name, float defaultValue);
    static bool GetRemoteBool(std::string_view name, bool defaultValue);
    static std::string GetRemoteStr(std::string_view name, std::string_view defaultValue);
    static void RemoteSettingsCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);

    // Forgets the instance, as a new start of the process would; the next use creates it again.
    static void ResetInstance();

private:
    Stats();
    void Load();

    std::map<std::string, TempValue, std::less<>> _tempVars;
    engine::DateTime _firstStart;
    int _scores = 0;
    int m_lastDayStartCache = 0;

    static inline std::unique_ptr<Stats> _instance;
};
