// The tests' local web server (http_stub.py beside this file, named by MAREVO_HTTP_STUB) run as a child process: bound to
// 127.0.0.1 on a free port it reports, optionally over TLS. The proxy variables are cleared so
// that requests to it go straight there.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

namespace testing_support {

class HttpStub {
public:
    struct Config {
        QString staticFile;       //!< bytes of the static-map answer
        QString generation = QStringLiteral("1234");
        QString cert, key;        //!< TLS when both are set
        double delay = 0.3;       //!< seconds before a /slow tile
        QString social;           //!< the community service's folder (see http_stub.py)
        //! TLS with the certificate and key MakeTestCertificates wrote into `folder`.
        void UseCertificates(const QString& folder) {
            cert = folder + QStringLiteral("/cert.pem");
            key = folder + QStringLiteral("/key.pem");
        }
    };

    explicit HttpStub(const Config& config) {
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        m_log = m_dir.path() + QStringLiteral("/requests.log");
        QStringList args{ScriptPath(), QStringLiteral("--log"), m_log,
                         QStringLiteral("--generation"), config.generation,
                         QStringLiteral("--delay"), QString::number(config.delay)};
        if (!config.staticFile.isEmpty()) args << QStringLiteral("--static") << config.staticFile;
        if (!config.social.isEmpty()) args << QStringLiteral("--social") << config.social;
        if (!config.cert.isEmpty())
            args << QStringLiteral("--cert") << config.cert << QStringLiteral("--key") << config.key;
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("python3"), args);
        if (!m_process.waitForStarted(5000)) return;
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(10000))
            line += m_process.readAllStandardOutput();
        m_port = line.trimmed().toInt();
    }
    ~HttpStub() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    HttpStub(const HttpStub&) = delete;
    HttpStub& operator=(const HttpStub&) = delete;

    int Port() const { return m_port; }
    bool Running() const { return m_port > 0; }
    QString Base(const QString& scheme = QStringLiteral("http")) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_port);
    }
    //! The request lines received so far: path, a space, the user agent.
    QStringList Requests() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QString ScriptPath() {
        return QStringLiteral(MAREVO_HTTP_STUB); // set by the folder's build file
    }

private:
    QTemporaryDir m_dir;
    QString m_log;
    QProcess m_process;
    int m_port = 0;
};

//! A CA and a certificate signed by it for `host` (an IP address or a name), made by openssl in
//! `folder`: ca.pem, cert.pem, key.pem. False when openssl failed.
inline bool MakeTestCertificates(const QString& folder, const QString& host) {
    auto run = [&folder](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    };
    const bool ip = QStringView(host).front().isDigit();
    QFile ext(folder + QStringLiteral("/ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write(QStringLiteral("subjectAltName=%1:%2\n").arg(ip ? "IP" : "DNS", host).toUtf8());
    ext.close();
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                "/CN=Marevo Test CA", "-keyout", "ca.key", "-out", "ca.pem"}) &&
           run({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + host, "-keyout",
                "key.pem", "-out", "cert.csr"}) &&
           run({"x509", "-req", "-in", "cert.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-days", "2", "-extfile", "ext.cnf", "-out", "cert.pem"});
}

} // namespace testing_support
