#pragma once

class TDefApplication;

// Whether the application may go, and with it its groups, alarms and texts. Refused at once,
// naming those that hold on to it: one that another application holds as its sub-application
// (text 28799), one whose groups or named references another application names (text 28971).
// Else the question (text 2823) names it and what goes with it (text 28972). True when the user
// agreed and nothing refuses. The tree's delete and the applications grid's ask here alike.
bool ConfirmDeleteApplication(TDefApplication& application);
