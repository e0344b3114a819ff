#pragma once

// Registers the report node's page (view 11) with the view registry.
void RegisterReportView();
