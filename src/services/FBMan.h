#pragma once
#include <memory>

// App activation with the social network, for install attribution. A plain object created on
// first use.
class FBMan {
public:
    static FBMan& Instance();

    void InitFB();
    void OnFacebookInitComplete();
    // Set when the social SDK reports its start-up complete and nobody is logged in.
    bool IsInitialized() const { return _isInitialized; }

    static void ResetInstance() { _instance.reset(); }

private:
    bool _isInitialized = false;
    static inline std::unique_ptr<FBMan> _instance;
};
