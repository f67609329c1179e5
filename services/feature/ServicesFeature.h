#pragma once

// The web-service client as a feature: the version check and the news
// poll on the version/news thread, the catalogue update on the catalogue
// thread (at start and hourly) and on "更新云库" (33052), the account
// dialog on "上传设置" (33055) and the build-and-upload on "上传安装包"
// (33056), and the desktop alerts with their update-log dialog. The work
// runs on the shell's background threads and the feature's own workers;
// windows only on the UI thread (through IServiceWindows). Every worker
// ends soon after the shell's stop flag is set and is joined on
// ShuttingDown and on destruction.

#include "services/catalog/CatalogUpdater.h"
#include "services/news/VersionNewsService.h"
#include "services/upload/UploadFlow.h"
#include "services/web/ServiceAddresses.h"
#include "shell/api/IShell.h"

#include <atomic>
#include <memory>
#include <thread>

class ProjectsFeature;
class BuildFeature;

// The feature's windows: the upload dialogs, the alert and the update log.
class IServiceWindows : public IUploadWindows {
public:
    // Shows one alert window; the update log is shown through the callback.
    virtual void ShowAlert(const DesktopAlertRecord& record) = 0;
};

class ServicesFeature final : public IFeature {
public:
    // build: nullptr leaves "上传安装包" to nobody (tests of the rest).
    ServicesFeature(ProjectsFeature* projects, BuildFeature* build, std::unique_ptr<IServiceWindows> windows,
                    ServiceAddresses addresses = ServiceAddresses::FromEnvironment());
    ~ServicesFeature() override;

    void Register(IShell& shell) override;

    // "更新云库": the update on a worker; the result's message on the UI
    // thread. False when one is already running.
    bool OnUpdateCatalog();
    // "上传设置".
    void OnUploadSettings();
    // "上传安装包".
    bool OnBuildAndUpload();

    void JoinWorkers();

    CatalogUpdater* Catalog() { return m_catalog.get(); }
    VersionNewsService* News() { return m_news.get(); }
    UploadFlow* Upload() { return m_upload.get(); }

private:
    bool runOnUiAndWait(std::function<void()> work);
    bool waitSeconds(std::chrono::milliseconds duration);

    ProjectsFeature* m_projects;
    BuildFeature* m_build;
    std::unique_ptr<IServiceWindows> m_windows;
    ServiceAddresses m_addresses;
    IShell* m_shell = nullptr;
    std::unique_ptr<CatalogUpdater> m_catalog;
    std::unique_ptr<VersionNewsService> m_news;
    std::unique_ptr<UploadFlow> m_upload;
    std::thread m_catalogCommand;
    std::atomic<bool> m_catalogCommandRunning{false};
};
