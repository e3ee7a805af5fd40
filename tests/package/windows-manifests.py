#!/usr/bin/env python3
"""Checks the winget and Scoop manifests in a dist folder against the packages beside them: the
version, the download address (the build's setting) and the SHA-256 of the installer and the zip,
what the zip holds where Scoop looks, and what winget is told of the installer. What the
installer really does with that (its uninstall entry, its exit codes) is checked under Wine by
tests/e2e/wine-installer.sh. Usage: windows-manifests.py DIST-DIR DOWNLOAD-URL"""
import glob
import hashlib
import json
import os
import sys
import zipfile

import yaml

failures = 0


def check(what, actual, expected):
    global failures
    if actual == expected:
        print(f"ok: {what}")
    else:
        failures += 1
        print(f"FAIL: {what}: {actual!r}, not {expected!r}")


def sha256(path):
    with open(path, "rb") as package:
        return hashlib.sha256(package.read()).hexdigest()


def only(pattern):
    found = glob.glob(os.path.join(dist, pattern))
    if len(found) != 1:
        sys.exit(f"FAIL: exactly one {pattern} in {dist}: {found}")
    return found[0]


dist, download_url = sys.argv[1], sys.argv[2]
setup = only("*-setup.exe")
name, version = os.path.basename(setup)[: -len("-setup.exe")].rsplit("-", 1)
zip_path = only(f"{name}-{version}-win64.zip")
installer_path = only("*.installer.yaml")
package_id = os.path.basename(installer_path)[: -len(".installer.yaml")]


def manifest(suffix):
    with open(os.path.join(dist, package_id + suffix), encoding="utf-8") as text:
        return yaml.safe_load(text)


winget = {kind: manifest(suffix) for kind, suffix in
          [("version", ".yaml"), ("installer", ".installer.yaml"), ("defaultLocale", ".locale.en-US.yaml")]}
for kind, document in winget.items():
    check(f"winget {kind}: its type", document.get("ManifestType"), kind)
    check(f"winget {kind}: the package", document.get("PackageIdentifier"), package_id)
    check(f"winget {kind}: the version", document.get("PackageVersion"), version)
check("winget: the default locale has its manifest", winget["version"].get("DefaultLocale"),
      winget["defaultLocale"].get("PackageLocale"))

installer = winget["installer"]
(only_installer,) = installer["Installers"]
check("winget: the installer's address", only_installer.get("InstallerUrl"),
      f"{download_url}/{os.path.basename(setup)}")
check("winget: the installer's SHA-256", only_installer.get("InstallerSha256"), sha256(setup).upper())
check("winget: a 64-bit installer", only_installer.get("Architecture"), "x64")
check("winget: an NSIS installer", installer.get("InstallerType"), "nullsoft")
check("winget: installed for the user", installer.get("Scope"), "user")
check("winget: the silent switches", installer.get("InstallerSwitches"),
      {"Silent": "/S", "SilentWithProgress": "/S"})
check("winget: an upgrade installs over the copy before", installer.get("UpgradeBehavior"), "install")
check("winget: the product code is the uninstall entry's key", installer.get("ProductCode"), name)
(entry,) = installer["AppsAndFeaturesEntries"]
check("winget: the entry's version", entry.get("DisplayVersion"), version)
check("winget: the entry's product code", entry.get("ProductCode"), name)
check("winget: the entry's name is the package's", entry.get("DisplayName"),
      winget["defaultLocale"].get("PackageName"))
check("winget: the entry's publisher is the package's", entry.get("Publisher"),
      winget["defaultLocale"].get("Publisher"))
check("winget: an installer that could not close the clock is packageInUse",
      [code.get("ReturnResponse") for code in installer.get("ExpectedReturnCodes", [])], ["packageInUse"])

with open(only(f"{name}.json"), encoding="utf-8") as text:
    scoop = json.load(text)
check("Scoop: the version", scoop.get("version"), version)
package = scoop["architecture"]["64bit"]
check("Scoop: the zip's address", package.get("url"), f"{download_url}/{os.path.basename(zip_path)}")
check("Scoop: the zip's SHA-256", package.get("hash"), sha256(zip_path))
members = set(zipfile.ZipFile(zip_path).namelist())
folder = package.get("extract_dir")
program = f"{folder}/clock.exe"
check("Scoop: the zip's folder holds clock.exe", program in members, True)
(shortcut,) = scoop.get("shortcuts", [])
check("Scoop: a shortcut to clock.exe, named as the installer's", shortcut,
      ["clock.exe", winget["defaultLocale"].get("PackageName")])
check("Scoop: the placement file beside clock.exe is kept across updates", scoop.get("persist"), "clock.ini")
check("Scoop: the placement file is made a file before it is kept",
      "$persist_dir\\clock.ini" in scoop.get("pre_install", "") and "-ItemType File" in scoop.get("pre_install", ""),
      True)
print(f"{failures} failed")
sys.exit(1 if failures else 0)
