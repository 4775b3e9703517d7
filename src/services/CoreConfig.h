#pragma once
#include <string>
#include <string_view>

// The store identifiers and the keys of the outside services. Every value has a built-in
// default and can be replaced by the desktop settings file <config dir>/services.json, a JSON
// object of field name -> text. A value of the wrong form is reported and the built-in one
// kept, so a broken file never switches a service off.
class CoreConfig {
public:
    static constexpr std::string_view kFileName = "services.json";

    // The built-in values.
    struct Defaults {
        static constexpr std::string_view BundleIOS = "org.liftoff.game";
        static constexpr std::string_view BundleAndroid = "org.liftoff.game";
        static constexpr std::string_view AppID_IOS = "1600000001";
        static constexpr std::string_view FlurryIOS = "LIFTOFFLOCALIOSKEY01";
        static constexpr std::string_view FlurryAndroid = "LIFTOFFLOCALANDKEY01";
        static constexpr std::string_view AppsFlyerKey = "LiftoffLocalAttrKey001";
        static constexpr std::string_view TenjinKEY = "LIFTOFFLOCALINSTALLKEY0000000001";
        static constexpr std::string_view Odeeo_AppKey = "6c1f0a52-7d3e-4b8a-9f21-0e5d4c3b2a19";
        static constexpr std::string_view Odeeo_Placement = "100000001";
        static constexpr std::string_view MetricaApiKey = "3f9d2b1e-8c47-4a60-b5e2-71d0c9a8f364";
        static constexpr std::string_view AdSdkKey =
            "LiftoffLocalAdNetworkKey-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY";
        static constexpr std::string_view RewardedAdUnitId = "5e0c3a9b1d7f2468";
        static constexpr std::string_view InterstitialAdUnitId = "8a2d6f0e4c1b3957";
        static constexpr std::string_view BannerAdUnitId = "c7b1e5a3092d4f68";
    };

    static inline std::string BundleIOS{Defaults::BundleIOS};
    static inline std::string BundleAndroid{Defaults::BundleAndroid};
    static inline std::string AppID_IOS{Defaults::AppID_IOS};
    static inline std::string FlurryIOS{Defaults::FlurryIOS};
    static inline std::string FlurryAndroid{Defaults::FlurryAndroid};
    static inline std::string AppsFlyerKey{Defaults::AppsFlyerKey};
    static inline std::string TenjinKEY{Defaults::TenjinKEY};
    static inline std::string Odeeo_AppKey{Defaults::Odeeo_AppKey};
    static inline std::string Odeeo_Placement{Defaults::Odeeo_Placement};
    // The keys of the services the game starts.
    static inline std::string MetricaApiKey{Defaults::MetricaApiKey};
    static inline std::string AdSdkKey{Defaults::AdSdkKey};
    static inline std::string RewardedAdUnitId{Defaults::RewardedAdUnitId};
    static inline std::string InterstitialAdUnitId{Defaults::InterstitialAdUnitId};
    static inline std::string BannerAdUnitId{Defaults::BannerAdUnitId};

    // Back to the built-in values, then the values of <configDir>/services.json when the file
    // exists. Problems are logged; returns false when the file was there but not fully usable.
    static bool Load(const std::string& configDir);
    static void ResetToDefaults();

    // The app's page in the store: the details page with the query key "id".
    static std::string GetMyURL();
};
