#pragma once

class TAppGroupsInfoList;
class TDefAppGroup;
class TDefApplication;

// The application that owns an application group when it is not the group grid's own
// application (a group of a sub-application); null otherwise.
const TDefApplication* OwnerApplication(const TDefAppGroup& group, const TAppGroupsInfoList& model);
