#include "core/services/engine_services.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"

#include <QMutex>

namespace {

void notAvailable(const char* what) {
    Write_Log(QString::fromLatin1(what) + QStringLiteral(": not available"));
}

// Handed out by Create_Batch_card in place of a null, so a caller can use the card as usual and
// learns from each result that nothing was done.
class UnavailableBatchCard final : public TBatch_card {
public:
    int Calc_qnt() override {
        notAvailable("Batch card");
        return 99;
    }
    bool Calc_Cost(bool) override {
        notAvailable("Batch card cost");
        return false;
    }
    bool Save_batch_card(bool, bool) override {
        notAvailable("Batch card save");
        return false;
    }
};

QMutex g_mutex;

std::unique_ptr<EngineServices>& installed() {
    static std::unique_ptr<EngineServices> s;
    static const ResetStep reset([] { Set_Engine_Services(nullptr); });
    return s;
}

} // namespace

std::unique_ptr<TBatch_card> UnavailableEngineServices::Create_Batch_card() {
    return std::make_unique<UnavailableBatchCard>();
}

double UnavailableEngineServices::Get_Item_Mat_Cost(const QString&, int, int, DateTime) {
    notAvailable("Item material cost");
    return 0;
}

int UnavailableEngineServices::Get_Contract_Item_Price(const ContractPriceRequest&, ContractCache*, int&,
                                                       double& price) {
    notAvailable("Contract item price");
    // Price is set so that the caller does not go on with an old value; the other output argument
    // is left untouched.
    price = 0;
    return 99;
}

int UnavailableEngineServices::Open_Contract_Slot(ContractCache*, int, DateTime) {
    notAvailable("Contract slot");
    return 0;
}

bool UnavailableEngineServices::Calc_Trans_Price_Cost(const TransPriceRequest&, ContractCache*,
                                                      TransContractCache*, QList<double>& prices,
                                                      QList<double>& costs) {
    notAvailable("Transport price");
    // Both lists are emptied, so results of an earlier call cannot pass for new ones.
    prices.clear();
    costs.clear();
    return false;
}

double UnavailableEngineServices::Get_Item_Trans_Cost(const ItemTransCostRequest&, ContractCache*,
                                                      TransContractCache*) {
    notAvailable("Item transport cost");
    return 0;
}

int UnavailableEngineServices::Contract_Trans_contract_no(int) {
    notAvailable("Contract transport contract");
    return 0;
}

// Null is enough here, because the methods of this class that take a cache ignore it. Nothing is
// logged.
std::shared_ptr<ContractCache> UnavailableEngineServices::Create_Contract_Cache() {
    return nullptr;
}

std::shared_ptr<TransContractCache> UnavailableEngineServices::Create_Trans_Contract_Cache() {
    return nullptr;
}

void UnavailableEngineServices::Calc_Supp_Dock_Prices(const QStringList&, bool, bool, bool) {
    notAvailable("Entry docket prices");
}

int UnavailableEngineServices::Calc_Ship_Dock_Prices(const QStringList&, bool, bool, bool, bool, bool) {
    notAvailable("Docket prices");
    return 0;
}

// Replaces the whole state, so counts from an earlier run do not carry over; the text passed in is
// not used.
void UnavailableEngineServices::start_global_progress(const QString&) {
    m_progress = ProgressState{true, 0, 0, 0, {}};
}

// Only the running mark is cleared; the other values stay readable until the next start.
void UnavailableEngineServices::stop_global_progress() {
    m_progress.running = false;
}

// Returns the member itself and not a copy, so what a caller writes is seen by the next reader.
ProgressState& UnavailableEngineServices::progress() {
    return m_progress;
}

EngineServices& Engine_Services() {
    QMutexLocker lock(&g_mutex);
    if (!installed())
        installed() = std::make_unique<UnavailableEngineServices>();
    return *installed();
}

// Destroys the old services together with their progress state, so references from Engine_Services
// or progress() must not be kept across this call.
void Set_Engine_Services(std::unique_ptr<EngineServices> services) {
    QMutexLocker lock(&g_mutex);
    installed() = std::move(services);
}
