// The run log in the windowed program: a decision the student takes in a
// department's dialog lands in the log as one record, its lines as the log's
// plain text holds them.
#include "app/log_file.h"
#include "app/run_log.h"
#include "appgui/vorn_gui.h"
#include "marketing/marketing_dept.h"
#include "marketing/marketing_ids.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/production_ids.h"
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_ids.h"
#include "support/sample_program.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace plat;

namespace {

// When the dialog opens: each text typed into its edit, then each button pressed in turn.
void answer_dialog(ScriptedHost& host, int dialog, std::vector<std::pair<int, std::string>> texts,
                   std::vector<int> buttons)
{
    host.OnDialog(dialog, [texts = std::move(texts), buttons = std::move(buttons)](HWND d) {
        for (const auto& [id, text] : texts)
            SetDlgItemText(d, id, text.c_str());
        for (int id : buttons)
            SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id)));
    });
}

// The log's plain text: the stored bytes after the two seed bytes, each
// unscrambled with the two stored bytes before it.
std::string plain_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    if (raw.size() < 2)
        return text;
    auto b2 = static_cast<uint8_t>(raw[0]), b1 = static_cast<uint8_t>(raw[1]);
    for (size_t i = 2; i < raw.size(); ++i) {
        const auto s = static_cast<uint8_t>(raw[i]);
        text += static_cast<char>(unscramble_byte(s, b2, b1));
        b2 = b1;
        b1 = s;
    }
    return text;
}

} // namespace

// The sample opens on Monday 2 January 1995 with dates day/month/year.
// Logging on, an extra shift planned from 3 to 5 January in Production, then
// 7 units of A1 ordered in Marketing's Order To Produce, then 40 of XA in
// Purchasing's Order: each is a "policy" record (the mark, the kind, then
// department code, date, key, item, old and new value, a line each). The
// extra shift has no item and no old value, its new value the two dates; an
// order has the product or material code, "-----" and the quantity.
TEST(RunLog, DepartmentDecisionsWriteTheirRecordLines)
{
    vorn_test::SampleProgram p("run-log", "log-");
    ASSERT_NE(p.session, nullptr);
    p.host.Answer(IDOK, "", "Logging ON", ScriptedHost::Match::Substring, 1);
    p.view->ExecuteCommand(ID_LOGGING);
    ASSERT_TRUE(p.session->logging);
    ASSERT_NE(p.session->run_log, nullptr);
    const std::string log = p.session->run_log->name();
    ASSERT_FALSE(log.empty());
    const std::string header = plain_text(log);
    ASSERT_EQ(header.find('`'), std::string::npos) << "a new log holds its header only";

    p.view->ExecuteCommand(ID_PRODUCTION);
    answer_dialog(p.host, IDD_ADD_EXTRA_SHIFT, {{IDC_PRD_SHIFT_FROM, "03/01/95"}, {IDC_PRD_SHIFT_TO, "05/01/95"}},
                  {IDOK});
    dynamic_cast<ProductionDepartment&>(*p.session->production).on_menu_command(CMD_PRD_ADD_EXTRA_SHIFT);

    p.view->ExecuteCommand(ID_MARKETING);
    answer_dialog(p.host, IDD_MRK_ORDER_TO_PRODUCE, {{IDC_MRK_ORDER_PRODUCT, "A1"}, {IDC_MRK_ORDER_QUANTITY, "7"}},
                  {IDC_MRK_ORDER_BUTTON, IDCANCEL});
    dynamic_cast<MarketingDepartment&>(*p.session->marketing).on_menu_command(CMD_MRK_ORDER_TO_PRODUCE);

    p.view->ExecuteCommand(ID_PURCHASING);
    p.host.Answer(IDOK, "Order", "Order accepted", ScriptedHost::Match::Exact, 1);
    answer_dialog(p.host, IDD_PRC_ORDER, {{IDC_ORDER_MATERIAL, "XA"}, {IDC_ORDER_QTY, "40"}},
                  {IDC_ORDER_BUTTON, IDCANCEL});
    dynamic_cast<PurchasingDepartment&>(*p.session->purchasing).on_menu_command(CMD_PRC_ORDER);

    const std::string text = plain_text(log);
    ASSERT_EQ(text.compare(0, header.size(), header), 0) << "records follow the header";
    EXPECT_EQ(text.substr(header.size()), "`policy\n"
                                          "Prd\n02/01/95\nAddExtraShift\n\n\n03/01/95,05/01/95\n"
                                          "`policy\n"
                                          "Mrk\n02/01/95\nMrkOrder\nA1\n-----\n7\n"
                                          "`policy\n"
                                          "Prc\n02/01/95\nPrcOrder\nXA\n-----\n40\n");
    ASSERT_EQ(p.host.boxes().size(), 2u) << "no other box on the way";
    EXPECT_EQ(p.host.boxes()[0].text, "Logging ON");
    EXPECT_EQ(p.host.boxes()[1].text, "Order accepted");
}
