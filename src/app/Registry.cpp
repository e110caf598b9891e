/*
 * Runs the registration function of each module, declared here by hand, so that windows can be
 * created by name.
 */
#include "Registry.h"

void registerAppWindows();
void registerAdminWindows();
void registerRecordsWindows();
void registerChildrenWindows();
void registerChildQueryWindows();
void registerStandardsWindows();
void registerFinanceWindows();
void registerPaymentsWindows();
void registerStaffWindows();
void registerDailyWindows();
void registerReportWindows();

void registerAllWindows() {
    // Start-up and the report command may both ask for registration; the flag turns every call
    // after the first into a no-op.
    static bool done = false;
    if (done) return;
    done = true;
    registerAppWindows();
    registerAdminWindows();
    // The described lists are listed (report --help) in the order registered.
    registerChildrenWindows();
    registerStaffWindows();
    registerRecordsWindows();
    registerChildQueryWindows();
    registerStandardsWindows();
    registerFinanceWindows();
    registerPaymentsWindows();
    registerDailyWindows();
    registerReportWindows();
}
