// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real PostgreSQL primary and a streaming replica of it for one test program: initdb, pg_ctl and
// pg_basebackup -R into a temporary folder, on free loopback ports, as the postgres system user when
// running as root. Both servers are stopped and the folder removed at the end, also when the program
// dies of a signal (the servers are then stopped; the folder is left in the temporary directory).
#include "TempDir.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class CPostgresCluster
{
public:
    static constexpr const char* kUser = "folioquest";
    static constexpr const char* kPassword = "Pg-s3cret-7f41c9";

    // The folder of initdb and pg_ctl: FOLIOQUEST_PG_BIN, else the newest /usr/lib/postgresql/N/bin.
    static std::optional<std::filesystem::path> FindBinaries()
    {
        if (const char* set = std::getenv("FOLIOQUEST_PG_BIN"))
            return std::filesystem::exists(std::filesystem::path(set) / "initdb")
                ? std::optional<std::filesystem::path>(set)
                : std::nullopt;
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(entry.path() / "bin" / "initdb"))
                found.push_back(entry.path() / "bin");
        if (found.empty())
            return std::nullopt;
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::stoi(a.parent_path().filename().string())
                < std::stoi(b.parent_path().filename().string());
        });
        return found.back();
    }

    // bDurable: PostgreSQL's own defaults (fsync and all), as a deployment runs it; otherwise it skips
    // flushing to disk, which tests do not need.
    explicit CPostgresCluster(std::filesystem::path binaries, bool bDurable = false)
        : m_bin(std::move(binaries))
        , m_bDurable(bDurable)
    {
        s_pRunning = this;
        if (getuid() == 0) {
            const passwd* user = getpwnam("postgres");
            if (!user)
                throw std::runtime_error("running as root needs the postgres system user");
            m_runAs = { "/usr/sbin/runuser", "-u", "postgres", "--" };
            std::filesystem::permissions(m_dir.path(), std::filesystem::perms::all);
            if (chown(m_dir.path().c_str(), user->pw_uid, user->pw_gid) != 0)
                throw std::runtime_error("cannot hand the test folder to postgres");
        }
        m_nPrimaryPort = FreePort();
        m_nReplicaPort = FreePort();
        std::ofstream(m_dir / "password") << kPassword << "\n";
        Run({ Tool("initdb"), "-D", Folder("primary"), "-U", kUser, "--pwfile", (m_dir / "password").string(),
            "--auth-local=trust", "--auth-host=scram-sha-256", "--no-sync", "-E", "UTF8", "--locale=C" });
        std::filesystem::create_directories(m_dir / "sockets");
        if (!m_runAs.empty())
            Run({ "/bin/chown", "postgres", (m_dir / "sockets").string() }, false);
        Start(true);
        // The replica copies the running primary; its connection settings (-R) carry no password: the
        // replica is told through a password file, as a deployment would.
        const std::string pgpass = (m_dir / "pgpass").string();
        std::ofstream(pgpass) << "127.0.0.1:" << m_nPrimaryPort << ":*:" << kUser << ":" << kPassword << "\n";
        std::filesystem::permissions(
            pgpass, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        if (!m_runAs.empty())
            Run({ "/bin/chown", "postgres", pgpass }, false);
        Run({ "/usr/bin/env", "PGPASSFILE=" + pgpass, Tool("pg_basebackup"), "-h", "127.0.0.1", "-p",
            std::to_string(m_nPrimaryPort), "-U", kUser, "-D", Folder("replica"), "-R", "-X", "stream",
            "--no-sync" });
        std::ofstream(m_dir / "replica" / "postgresql.auto.conf", std::ios::app)
            << "primary_conninfo = 'host=127.0.0.1 port=" << m_nPrimaryPort << " user=" << kUser
            << " passfile=" << pgpass << "'\n";
        Start(false);
    }

    ~CPostgresCluster()
    {
        Stop(false, "immediate");
        Stop(true, "immediate");
        s_pRunning = nullptr;
    }

    CPostgresCluster(const CPostgresCluster&) = delete;
    CPostgresCluster& operator=(const CPostgresCluster&) = delete;

    // A connection string with the password in it, the way a careless deployment passes it.
    std::string Url(const std::string& database, bool primary = true) const
    {
        return "postgresql://" + std::string(kUser) + ":" + kPassword
            + "@127.0.0.1:" + std::to_string(primary ? m_nPrimaryPort : m_nReplicaPort) + "/" + database;
    }

    void StopPrimary() { Stop(true, "fast"); }
    void StartPrimary() { Start(true); }

    // A new empty database on the primary, present on the replica once it has replayed it.
    std::string CreateDatabase()
    {
        const std::string name = "offers_" + std::to_string(++m_nDatabases);
        Sql(Url("postgres"), "CREATE DATABASE " + name);
        return name;
    }

    // Runs one statement; the first column of the first row, or nothing.
    static std::optional<std::string> Sql(const std::string& url, const std::string& sql)
    {
        PGconn* connection = PQconnectdb(url.c_str());
        if (PQstatus(connection) != CONNECTION_OK) {
            const std::string error = PQerrorMessage(connection);
            PQfinish(connection);
            throw std::runtime_error("cannot connect: " + error);
        }
        PGresult* result = PQexec(connection, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        std::optional<std::string> value;
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
            value = PQgetvalue(result, 0, 0);
        const std::string error = PQresultErrorMessage(result);
        PQclear(result);
        PQfinish(connection);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw std::runtime_error(sql + ": " + error);
        return value;
    }

private:
    std::string Tool(const char* name) const { return (m_bin / name).string(); }
    std::string Folder(const char* name) const { return (m_dir / name).string(); }

    static int FreePort()
    {
        const int sock = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(sock);
            throw std::runtime_error("no free loopback port");
        }
        close(sock);
        return ntohs(address.sin_port);
    }

    void Start(bool primary)
    {
        const int port = primary ? m_nPrimaryPort : m_nReplicaPort;
        const char* folder = primary ? "primary" : "replica";
        Run({ Tool("pg_ctl"), "-D", Folder(folder), "-l", (m_dir / (std::string(folder) + ".log")).string(),
            "-w", "-t", "60", "-o",
            "-p " + std::to_string(port) + " -c listen_addresses=127.0.0.1 -k " + Folder("sockets")
                + " -c max_connections=120"
                + (m_bDurable ? "" : " -c fsync=off -c synchronous_commit=off -c full_page_writes=off"),
            "start" });
    }

    void Stop(bool primary, const char* mode)
    {
        Run({ Tool("pg_ctl"), "-D", Folder(primary ? "primary" : "replica"), "-m", mode, "-w", "stop" },
            false);
    }

    // Runs a tool (as postgres when we are root) and waits for it; throws when it fails and must not.
    void Run(std::vector<std::string> command, bool mustSucceed = true)
    {
        if (command.front() != "/bin/chown")
            command.insert(command.begin(), m_runAs.begin(), m_runAs.end());
        std::vector<char*> argv;
        for (std::string& part : command)
            argv.push_back(part.data());
        argv.push_back(nullptr);
        const std::string log = (m_dir / "tools.log").string();
        const pid_t child = fork();
        if (child == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (mustSucceed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            std::ifstream in(log);
            throw std::runtime_error("PostgreSQL tool failed: " + command[m_runAs.size()] + "\n"
                + std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }

public:
    // For a fatal signal: stops both servers at once (fork and exec only).
    static void StopAfterCrash()
    {
        if (!s_pRunning)
            return;
        for (const char* folder : { "replica", "primary" }) {
            const pid_t child = fork();
            if (child == 0) {
                std::vector<std::string> command = s_pRunning->m_runAs;
                for (std::string part :
                    { s_pRunning->Tool("pg_ctl"), std::string("-D"), s_pRunning->Folder(folder),
                        std::string("-m"), std::string("immediate"), std::string("stop") })
                    command.push_back(part);
                std::vector<char*> argv;
                for (std::string& part : command)
                    argv.push_back(part.data());
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                _exit(127);
            }
            if (child > 0)
                waitpid(child, nullptr, 0);
        }
    }

private:
    inline static CPostgresCluster* s_pRunning = nullptr;
    TempDir m_dir;
    std::filesystem::path m_bin;
    std::vector<std::string> m_runAs;
    bool m_bDurable = false;
    int m_nPrimaryPort = 0;
    int m_nReplicaPort = 0;
    int m_nDatabases = 0;
};
