#pragma once
#include <string>
#include <vector>

namespace Corvane::Promo {

// One promotion: the popup it shows and the conditions under which it may show.
struct PromoConfig {
    std::string PromoID;
    std::string PopupID;                  // empty: no popup check
    int Priority = 0;                     // higher shows first
    std::vector<std::string> Placements;  // empty: every placement
    bool OneTimeForSession = false;
    int MinLevel = 0;
    int MinDaysAfterInstall = 0;       // whole days; 0 = no limit
    int MaxDaysAfterInstall = 0;       // whole days; 0 = no limit
    int MaxCompleteCount = 0;          // 0 = no limit
    int CompleteCounterResetDays = 0;  // 0 = never
    std::string StartDate;             // "dd/MM", this year; a later day than EndDate wraps over the new year
    std::string EndDate;               // "dd/MM", inclusive
    std::vector<std::string> Weekdays;  // "Monday" ... "Sunday"; empty = every day
    int ActivePeriod = 0;               // minutes after the first showing; 0 = unlimited
    int ShowInterval = 0;               // hours of pause after the active period; 0 = never again
    // Stored configurations spell this key with a Cyrillic capital A (U+0410) in front.
    std::string AfterCompletePromo;
    std::string AfterEndedPomo;
    std::string MainPromoBanner;
    std::string ShopPromoBanner;
    std::string CustomSettings;
};

// Implemented by popups that show a promotion.
class IPromo {
public:
    virtual ~IPromo() = default;
    virtual void InitPromo(const PromoConfig& initialPromoConfig) = 0;
    virtual bool CanBeShowed() = 0;
};

struct CounterVO {
    std::string Key;
    int Value = 0;
};
struct DateVO {
    std::string Key;
    std::string Value;  // a stored local date-time text
};
// The promotion manager's persistent record.
struct PromoSaveVO {
    std::string InstallDate;
    std::vector<CounterVO> CompleteCounters;
    std::vector<DateVO> StartDates;
    std::vector<DateVO> CompleteDates;
};

}  // namespace Corvane::Promo
