#pragma once
#include <memory>
#include <string_view>

// App analytics: the dependency check at start-up, and the revenue event of every paid ad
// impression. A plain object created on first use.
class FireBaseMan {
public:
    static FireBaseMan& Instance();

    void Init();
    void SendEventPurchase(std::string_view adUnit, std::string_view networkName, std::string_view country,
                           double price, std::string_view currency);

    // Forgets the instance, as a new process would.
    static void ResetInstance() { _instance.reset(); }

private:
    static inline std::unique_ptr<FireBaseMan> _instance;
};
