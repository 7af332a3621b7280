/*
 * Holds one integer balance per configured currency, restores the balances from the save record
 * and announces changes through events and analytics. Balances are matched to currencyTypes by
 * position, in memory and in the record, so reordering the configuration gives saved amounts to
 * other currencies. Adding, removing and setting all store through SetBalanceValue, which marks
 * the save dirty and raises BalanceChangedEvent; the increase or decrease event and the analytics
 * call come after it.
 */
#include "framework/economy/CurrencyManager.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/analytics/IAnalyticsManager.h"
#include "framework/core/SaveManager.h"

namespace Corvane::Currency {

namespace {
constexpr int64_t kMax = std::numeric_limits<int>::max();
constexpr int64_t kMin = std::numeric_limits<int>::min();
}  // namespace

void CurrencyManager::Init() {
    eng::Log::Info("CurrencyManager Init");
    _analyticsManager = ServiceLocator::GetRef<Analytics::IAnalyticsManager>();
    _saveManager = ServiceLocator::GetRef<Saves::SaveManager>();
    if (auto* save = _saveManager.get()) save->Register(this);
    // The defaults are in place before loading, so a currency with no usable saved value simply
    // keeps its own.
    _currencyValues.clear();
    for (auto& c : currencyTypes) _currencyValues.push_back(c.defaultValue);
    LoadValues();
}

void CurrencyManager::LoadValues() {
    Saves::SaveManager* save = _saveManager.get();
    const nlohmann::json* record = save ? save->LoadSave(this) : nullptr;
    // Null when there is no save manager either. Past this check save is known to be set, so it is
    // used below without a test.
    if (!record) {
        eng::Log::Info("CurrencyManager currencyValues is not saved. recreating");
        return;
    }
    auto it = record->find(CURRENCY_VALUES);
    if (it == record->end() || !it->is_array()) {
        // The whole record is unusable: keep the file for inspection and start from defaults.
        save->ReportCorruptRecord(SaveId(), std::string(CURRENCY_VALUES) + " is not an array");
        return;
    }
    const auto& values = *it;
    // With 2 saved values and 3 configured currencies only indexes 0 and 1 are loaded; surplus
    // saved values are ignored.
    size_t n = std::min(values.size(), _currencyValues.size());
    int skipped = 0;
    // Names only the first four skipped currencies, each cut to 40 characters, to keep the log
    // line short; skipped counts them all.
    std::string which;
    for (size_t i = 0; i < n; ++i) {
        const auto& v = values[i];
        // Unsigned numbers are compared as uint64_t first: 18446744073709551615 read as int64_t
        // would become -1 and pass. So 3000000000 is refused, -5 is accepted, and 1.5 is refused
        // because it is not an integer.
        bool fits = v.is_number_unsigned()  ? v.get<uint64_t>() <= uint64_t(kMax)
                    : v.is_number_integer() ? v.get<int64_t>() >= kMin && v.get<int64_t>() <= kMax
                                            : false;
        if (fits)
            _currencyValues[i] = int(v.get<int64_t>());
        else if (++skipped <= 4)
            which += (which.empty() ? "" : ", ") + currencyTypes[i].ID.substr(0, 40);
    }
    // Their saved values are replaced at the next save: a copy of the file keeps them.
    if (skipped > 0)
        eng::Log::Warning("CurrencyManager: " + std::to_string(skipped) + " saved balance(s) are not 32-bit integers (" +
                          which + "); those currencies keep their defaults; " + save->KeepDamagedCopy());
    eng::Log::Info("CurrencyManager currencyValues loaded from save");
}

void CurrencyManager::OnDestroy() {
    if (auto* save = _saveManager.get()) save->Unregister(this);
}

int CurrencyManager::FindIndex(const std::string& currencyType) const {
    for (int i = int(currencyTypes.size()) - 1; i >= 0; --i)
        if (currencyTypes[size_t(i)].ID == currencyType) return i;
    return -1;
}

bool CurrencyManager::Usable(int index) const {
    // currencyTypes is public and can change after Init, so the index is checked against both
    // lists.
    return index >= 0 && index < int(currencyTypes.size()) && index < int(_currencyValues.size()) &&
           !currencyTypes[size_t(index)].ID.empty();
}

int CurrencyManager::ResolveIndex(const std::string& currencyType) const {
    int index = FindIndex(currencyType);
    if (index < 0) eng::Log::Error("CurrencyManager: no currency configured with key " + currencyType);
    // An unknown name arrives here as -1 and logs both lines; an entry that exists but has an
    // empty ID logs only this one.
    if (!Usable(index)) {
        eng::Log::Error("CurrencyManager: no currency configured with key " + std::to_string(index));
        return -1;
    }
    return index;
}

bool CurrencyManager::IsCurrencyTypeConfigured(const std::string& currencyType) const {
    return Usable(FindIndex(currencyType));
}

int CurrencyManager::GetCurrency(const std::string& currencyType) {
    int index = ResolveIndex(currencyType);
    return index < 0 ? -1 : _currencyValues[size_t(index)];
}

void CurrencyManager::SetBalanceValue(const std::string& currencyType, int value) {
    eng::Log::Info("CurrencyManager: SetBalanceValue " + currencyType + " = " + std::to_string(value));
    int index = ResolveIndex(currencyType);
    if (index < 0) return;
    _currencyValues[size_t(index)] = value;
    if (auto* save = _saveManager.get()) save->MarkDirty();
    // Raised after the value is stored, so a handler that calls GetCurrency reads the new balance.
    BalanceChangedEvent.Invoke(currencyType, value);
}

void CurrencyManager::AddCurrency(const std::string& currencyType, int value, const std::string& reason,
                                  const std::string& item_id, const std::string& placement) {
    if (value < 0) {
        eng::Log::Error("CurrencyManager: AddCurrency refused a negative amount " + std::to_string(value) + " of " +
                        currencyType);
        return;
    }
    // An unknown currency changes nothing, so nothing is announced or reported either.
    if (ResolveIndex(currencyType) < 0) return;
    // Added in 64 bits, since 2147483647 + 1 would overflow an int; here it gives 2147483648,
    // which is then cut back to 2147483647.
    int64_t sum = int64_t(GetCurrency(currencyType)) + value;
    if (sum > kMax) {
        eng::Log::Warning("CurrencyManager: " + currencyType + " balance stops at its limit " + std::to_string(kMax));
        sum = kMax;
    }
    SetBalanceValue(currencyType, int(sum));
    BalanceIncreasedEvent.Invoke(currencyType, value);
    if (auto* analytics = _analyticsManager.get())
        analytics->ResourceAdd(currencyType, value, item_id, reason, placement);
}

bool CurrencyManager::RemoveCurrency(const std::string& currencyType, int value, const std::string& reason,
                                     const std::string& item_id, const std::string& placement) {
    if (value < 0) {
        eng::Log::Error("CurrencyManager: RemoveCurrency refused a negative amount " + std::to_string(value) +
                        " of " + currencyType);
        return false;
    }
    // An unknown currency reads as -1, which is below any amount accepted above, so it ends in
    // NotEnoughEvent and false.
    int balance = GetCurrency(currencyType);
    if (balance < value) {
        NotEnoughEvent.Invoke(currencyType);
        return false;
    }
    // Cannot overflow: value lies between 0 and balance here, and so does the difference.
    SetBalanceValue(currencyType, balance - value);
    BalanceDecreasedEvent.Invoke(currencyType, value);
    if (auto* analytics = _analyticsManager.get())
        analytics->ResourceRemove(currencyType, value, item_id, reason, placement);
    return true;
}

void CurrencyManager::SetCurrencyBalance(const std::string& currencyType, int value, const std::string& reason,
                                         const std::string& item_id, const std::string& placement) {
    if (!IsCurrencyTypeConfigured(currencyType)) {
        ResolveIndex(currencyType);  // for its error lines
        return;
    }
    // Raises only BalanceChangedEvent, not the increased or decreased one, and accepts negative
    // values.
    SetBalanceValue(currencyType, value);
    if (auto* analytics = _analyticsManager.get())
        analytics->ResourceAdd(currencyType, value, item_id, reason, placement);
}

Saves::SaveRecord CurrencyManager::Save() {
    Saves::SaveList values;
    // Written in index order, which is how LoadValues matches them to currencies again.
    for (int v : _currencyValues) values.emplace_back(v);
    return {{CURRENCY_VALUES, Saves::SaveValue(std::move(values))}};
}

}  // namespace Corvane::Currency
