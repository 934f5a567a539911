#include "UI/Ticket Shop/Scripts/TicketShop.h"

void TicketShop::LoadData() {}
