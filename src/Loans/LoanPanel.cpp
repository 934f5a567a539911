#include "Loans/LoanPanel.h"

float LoanPanel::GetTicketMultReduction(const Ticket&) {
    return 0.0f;
}
