/*
 * Checks the credentials, then passes launch and ad-revenue records to the shared sink or holds
 * them until a customer user id is known. State moves one way: Init() must succeed before Start()
 * has an effect, and Start() must come before LogAdRevenue() accepts anything. Once sending_ is
 * set, by Start() or SetCustomerUserId(), held_ is emptied and later records go straight out.
 */
#include "platform/services/AnalyticsSinkAttribution.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {
namespace {
AnalyticsSinkAttribution* installed = nullptr;
}

AnalyticsSinkAttribution& AnalyticsSinkAttribution::Instance() {
    static AnalyticsSinkAttribution fallback(AnalyticsSink::Instance());
    return installed ? *installed : fallback;
}

void AnalyticsSinkAttribution::Install(AnalyticsSinkAttribution* service) {
    installed = service;
}

bool AnalyticsSinkAttribution::IsValidDevKey(std::string_view key) {
    return key.size() == 22 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

bool AnalyticsSinkAttribution::IsValidAppId(std::string_view appId) {
    return appId.size() == 10 &&
           std::all_of(appId.begin(), appId.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AnalyticsSinkAttribution::Init(std::string_view devKey, std::string_view appId) {
    // A repeated call reports success without checking its arguments; the first key and app id
    // stay in use.
    if (initialized_) return true;
    if (!IsValidDevKey(devKey) || !IsValidAppId(appId)) {
        Log::Error("attribution: the developer key or the app id is not valid; attribution stays off");
        return false;
    }
    devKey_ = devKey;
    appId_ = appId;
    initialized_ = true;
    sink_.Record(kSdk, "init", {{"app_id", appId_}});
    return true;
}

void AnalyticsSinkAttribution::Start() {
    if (!initialized_ || started_) return;
    started_ = true;
    ++starts_;
    // The launch is queued even when nothing has to wait, which puts it first on both paths.
    held_.push_back(Held{"launch", nlohmann::ordered_json::object()});
    // An id set before Start() satisfies the wait, so the launch then leaves at once.
    if (!waitForCuid_ || !cuid_.empty()) {
        sending_ = true;
        auto held = std::move(held_);
        held_.clear();
        for (const auto& h : held) Send(h.name, h.params);
    } else {
        sink_.Record(kSdk, "waiting_for_customer_user_id");
    }
}

void AnalyticsSinkAttribution::SetCustomerUserId(std::string_view id) {
    // The id is stored even before Init(), though no record of it is written then. An empty id
    // releases nothing.
    cuid_ = id;
    if (!initialized_) return;
    sink_.Record(kSdk, "customer_user_id", {{"id", cuid_}});
    if (started_ && !sending_ && !cuid_.empty()) {
        sending_ = true;
        auto held = std::move(held_);
        held_.clear();
        for (const auto& h : held) Send(h.name, h.params);
    }
}

void AnalyticsSinkAttribution::Send(const std::string& name, const nlohmann::ordered_json& params) {
    nlohmann::ordered_json p = params;
    // The id is added on sending, not on queuing, so held records carry the id that released them.
    if (!cuid_.empty()) p["customer_user_id"] = cuid_;
    sink_.Event(kSdk, name, p);
    if (debugLog_) Log::Info("attribution: " + name + " " + p.dump());
}

void AnalyticsSinkAttribution::LogAdRevenue(
    const AdRevenueData& data, const std::vector<std::pair<std::string, std::string>>& additional) {
    if (!started_) return;  // nothing is taken before the start
    nlohmann::ordered_json params = {{"monetization_network", data.monetizationNetwork},
                                     {"mediation_network", data.mediationNetwork},
                                     {"currency", data.currencyIso4217Code},
                                     {"revenue", data.eventRevenue}};
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    for (const auto& [k, v] : additional) extra[k] = v;
    params["additional"] = extra;
    // While waiting, the record joins the queue behind the launch, which keeps the logged order.
    if (sending_)
        Send("ad_revenue", params);
    else
        held_.push_back(Held{"ad_revenue", params});
}

}  // namespace engine
