#pragma once

class TDefApplication;

// Whether the application may go, and with it its groups, alarms and texts: one that another
// application holds as its sub-application is refused at once (text 28799, naming those that hold
// it); else the question (text 2823) names it, and once agreed, one of its own groups that
// another application uses too refuses the delete with text 2909. True when the user agreed and nothing refuses. The tree's
// delete and the applications grid's ask here alike.
bool ConfirmDeleteApplication(TDefApplication& application);
