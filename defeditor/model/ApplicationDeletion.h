#pragma once

class TDefApplication;

// Whether the application may go, and with it its groups, alarms and texts: the question (text
// 2823) names it, and once agreed, one of its own groups that another application uses too
// refuses the delete with text 2909. True when the user agreed and nothing refuses. The tree's
// delete and the applications grid's ask here alike.
bool ConfirmDeleteApplication(TDefApplication& application);
