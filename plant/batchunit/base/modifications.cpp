#include "plant/batchunit/base/modifications.h"

#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"

#include <algorithm>

namespace {

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

QString num(double v) {
    return formatNumber(v);
}

double roundR(double v, double step) {
    return Round_By(QStringLiteral("R"), v, step);
}

QString totalText(double total) {
    return num(total <= 100 ? roundR(total, 0.01) : roundR(total, 1));
}

} // namespace

void Sort_Card_Lines(BatchCard& card) {
    std::stable_sort(card.Card_List.begin(), card.Card_List.end(),
                     [](const CardEntry& a, const CardEntry& b) {
                         return QString::compare(a.key, b.key, Qt::CaseInsensitive) < 0;
                     });
}

ModificationsModel::ModificationsModel(BatchCard& ticket, int buModifBook, int modifType)
    : m_ticket(ticket), m_buModifBook(buModifBook), m_modifType(modifType) {}

ModificationsModel::~ModificationsModel() {
    // The copy's stored mix belongs to the load: the copy is freed without touching it.
    if (m_temp)
        m_temp->close(false);
}

QStringList ModificationsModel::Headers() {
    return {QString(),
            word("Raw Material"),
            word("Silo"),
            word("Mix Qty"),
            word("UOM"),
            word("Modification"),
            word("Actual Returned Qty"),
            word("Returned Qty"),
            word("Total"),
            word("Batch UOM")};
}

QString ModificationsModel::Info_Text() const {
    QString text = m_ticket.Item_Code + QStringLiteral(": ") + m_ticket.item_desc + QStringLiteral("  ") +
                   word("Qty") + QLatin1Char(' ') + num(m_ticket.Prod_qnt);
    if (m_ticket.Returned_Shd_Qnt > 0)
        text += QLatin1Char(',') + word("Qty OnBoard:") + num(m_ticket.Returned_Shd_Qnt);
    return text;
}

void ModificationsModel::Prepare() {
    m_temp = std::make_unique<BatchCard>();
    m_ticket.Assign_to_Card(*m_temp, true, true);
    m_temp->Keep_Zero_qty = true;
    m_temp->Modify_book(m_buModifBook, 1, false, true);
    m_temp->calc_total_qnt(false, false);
    load_Stg();
}

void ModificationsModel::fillChangingCells(Row& r, const TBatch_card_item& it) const {
    const auto rm = Read_Raw_Mat(it.Raw_mat_code);
    r.cells[1] = rm ? rm->description : it.Raw_Mat_desc;
    r.rawMat = it.Raw_mat_code;
    r.cells[3] = num(it.Base_Qnt);
    r.cells[4] = it.Modif_Type ? QStringLiteral("%") : it.raw_mat_mix_unit_desc;
    r.cells[5] = num(it.Modif_Type ? it.Modif_Percent : it.Modif);
    r.cells[kModifTotalColumn] = totalText(it.Total_qnt);
    r.negativeTotal = it.Total_qnt < 0;
}

void ModificationsModel::load_Stg() {
    Sort_Card_Lines(m_ticket);
    m_rows.clear();
    Accessive_material_exist = false;
    for (const CardEntry& e : m_temp->Card_List) {
        const TBatch_card_item& it = *e.item;
        if (it.Raw_mat_code <= 0)
            continue;
        Row r;
        r.cells = QStringList(kModifColumns, QString());
        r.cells[0] = QString::number(m_rows.size() + 1) +
                     (it.Raw_Mat_added_Manualy ? QStringLiteral(" *") : QString());
        r.cells[2] = QString::number(it.Phis_Silo_num) + QLatin1Char('/') + QString::number(it.Bu_Silo_num) +
                     QLatin1Char('-') + QString::number(it.Bu_Silo_percent) + QLatin1Char('%');
        r.buSilo = it.Bu_Silo_num;
        r.share = it.Bu_Silo_percent / 100.0;
        r.cells[6] = num(roundR(it.returned_qnt_real, 0.01));
        r.cells[7] = num(roundR(it.returned_qnt, 0.01));
        r.cells[9] = it.raw_mat_usage_unit_desc;
        fillChangingCells(r, it);
        if (it.Total_qnt < 0)
            Accessive_material_exist = true;
        m_rows.push_back(r);
    }
}

void ModificationsModel::Upd_Stg() {
    size_t r = 0;
    for (const CardEntry& e : m_temp->Card_List) {
        if (e.item->Raw_mat_code <= 0)
            continue;
        if (r >= m_rows.size())
            break;
        fillChangingCells(m_rows[r++], *e.item);
    }
}

TBatch_card_item* ModificationsModel::itemOf(int row) {
    if (!m_temp || m_temp->Card_List.empty() || row < 0 || row >= int(m_rows.size()))
        return nullptr;
    const Row& r = m_rows[size_t(row)];
    TBatch_card_item* found = nullptr;
    for (const CardEntry& e : m_temp->Card_List)
        if (e.item->Raw_mat_code == r.rawMat && e.item->Bu_Silo_num == r.buSilo)
            found = e.item.get();
    return found ? found : m_temp->Card_List.front().item.get();
}

QString ModificationsModel::Add_Value(int row, double Inc_Value) {
    TBatch_card_item* it = itemOf(row);
    if (!it)
        return {};
    const int maxCode = ini::concrete::maxRawMat2Modif();
    const int minCode = ini::concrete::minRawMat2Modif();
    const int code = m_rows[size_t(row)].rawMat;
    if (!User_Has_Right(QStringLiteral("CAN_MODIF_ALL")) && (code < minCode || code > maxCode))
        return word("Not Allowed to Modify Material");
    if (it->Modif_Type) {
        it->Modif_Percent += Inc_Value;
        it->Modif = it->Modif_Percent * it->Base_Qnt / 100;
    } else {
        it->Modif += Inc_Value;
    }
    if (it->Base_Qnt + it->Modif < 0) {
        it->Modif = -it->Base_Qnt;
        it->Real_qnt = 0;
    } else {
        it->Real_qnt = it->Base_Qnt + it->Modif;
    }
    m_temp->calc_total_qnt(false, false);
    Upd_Stg();
    return {};
}

void ModificationsModel::Clear_Modif(int row) {
    TBatch_card_item* it = itemOf(row);
    if (!it)
        return;
    it->Modif_Percent = 0;
    it->Modif = 0;
    it->Real_qnt = it->Base_Qnt;
    m_temp->calc_total_qnt(false, false);
    Upd_Stg();
}

void ModificationsModel::Save_Raw(int row) {
    if (!m_temp || row < 0 || row >= int(m_rows.size()))
        return;
    const QString key = QString::number(m_rows[size_t(row)].rawMat);
    for (int i = 0; i < m_temp->lineCount(); ++i)
        if (m_temp->Card_List[size_t(i)].key == key) {
            m_temp->Save_Modif_Oper(i);
            return;
        }
}

QString ModificationsModel::Continue() {
    if (Accessive_material_exist && !ini::concrete::canBatchExcessiveMaterials())
        return word("You Can not Batch Excessive Materials");
    Continue_Mode = true;
    if (m_modifType == 2)
        for (int i = 0; i < m_temp->lineCount(); ++i)
            m_temp->Save_Modif_Oper(i);
    m_ticket.calc_total_qnt(true, false);
    m_temp->Assign_to_Card(m_ticket, false, true);
    return {};
}
