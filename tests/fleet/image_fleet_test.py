#!/usr/bin/python3
"""image_fleet_test.py BUILD_DIR SOURCE_DIR

The fleet's playbook (playbook.yml) with the module kade_configure over 5
virtual machines' disk images (qcow2, FAT16, made from the sample machine)
beside 5 machine directories, one inventory (connection local, forks 10):
every host changes, and each image's files are those of its twin folder
configured by hand with kade and the same values. Then, side by side
(image_settings_playbook.yml), kade_settings gives one image the site's
domain and name servers, and its files are those of its twin given the same
document with kade apply; kade_info reads another's settings back, which
are what the first playbook configured. The appliance runs under
TCG (LIBGUESTFS_BACKEND_SETTINGS=force_tcg: it hangs at boot under this
machine's KVM). Prints the recap and the wall time.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import yaml

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fleet_test  # noqa: E402  (the fleet test's helpers)

IMAGES = 5
FOLDERS = 5
DECLARED, READ = 'host-01', 'host-02'  # the images of the settings play


def image_files(image, work):
    """The 8.3 files of the image's first partition: relative path in upper case -> bytes."""
    raw = os.path.join(work, 'extract.raw')
    subprocess.run(['qemu-img', 'convert', '-O', 'raw', image, raw], check=True)
    out = os.path.join(work, 'extract')
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    subprocess.run(['mcopy', '-s', '-n', '-i', raw + '@@1M', '::*', out + '/'], check=True,
                   env=dict(os.environ, MTOOLS_SKIP_CHECK='1'))
    return {path.upper(): data for path, data in fleet_test.contents(fleet_test.machine_state(out)).items()}


def folder_files(folder):
    """The drive C: files of a folder machine that FAT holds: relative path in upper case -> bytes."""
    short = re.compile(r'^[^.]{1,8}(\.[^.]{1,3})?$')
    return {path.upper(): data for path, data in fleet_test.contents(fleet_test.machine_state(os.path.join(folder, 'C'))).items()
            if short.match(os.path.basename(path))}


def main():
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    kade = os.path.join(build, 'bin', 'kade')
    playbook = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'playbook.yml')
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix='kade-image-fleet-')
    try:
        hosts = {}
        for i in range(1, IMAGES + FOLDERS + 1):
            name = 'host-%02d' % i
            folder = os.path.join(work, 'machines', name)
            shutil.copytree(os.path.join(source, 'machines', 'sample'), folder, symlinks=True)
            subprocess.run([kade, 'resources', 'install', folder], check=True, stdout=subprocess.DEVNULL)
            machine = folder
            if i <= IMAGES:
                machine = os.path.join(work, 'images', name + '.qcow2')
                os.makedirs(os.path.dirname(machine), exist_ok=True)
                subprocess.run(['sh', os.path.join(source, 'tests', 'image', 'make-image.sh'),
                                os.path.join(folder, 'C'), machine, 'qcow2'], check=True)
            hosts[name] = {'ansible_connection': 'local', 'machine': machine, 'twin': folder,
                           'address': '10.1.1.%d' % (10 + i)}
        inventory = os.path.join(work, 'inventory.yml')
        with open(inventory, 'w') as f:
            yaml.safe_dump({'all': {'children': {'fleet': {
                'hosts': hosts,
                'vars': {'kade': kade, 'ansible_python_interpreter': '/usr/bin/python3'}},
                'images': {'hosts': {DECLARED: {'role': 'declared'}, READ: {'role': 'read'}}}}}}, f)
        config = os.path.join(work, 'ansible.cfg')
        with open(config, 'w') as f:
            f.write('[defaults]\ninventory = %s\ncollections_path = %s\nforks = 10\nlocal_tmp = %s\n'
                    'remote_tmp = %s\nretry_files_enabled = False\nnocows = True\n'
                    % (inventory, fleet_test.collections_root(work, source),
                       os.path.join(work, 'tmp-local'), os.path.join(work, 'tmp-remote')))
        env = dict(os.environ, ANSIBLE_CONFIG=config, ANSIBLE_HOME=os.path.join(work, 'home'),
                   ANSIBLE_NOCOLOR='1', ANSIBLE_FORCE_COLOR='0', LIBGUESTFS_BACKEND_SETTINGS='force_tcg')

        # The twins of the images, configured by hand with the same steps.
        with open(playbook) as f:
            steps = yaml.safe_load(f)[0]['tasks'][0]['kade.fleet.kade_configure']['steps']
        for name, host in list(hosts.items())[:IMAGES]:
            script = os.path.join(work, name + '.script')
            with open(script, 'w') as f:
                for step in steps:
                    f.write(step.replace('{{ address }}', host['address'])
                                .replace('{{ inventory_hostname }}', name)
                                .replace('{{ domain }}', 'fleet.example') + '\n')
            subprocess.run([kade, 'configure', host['twin'], '--script', script], check=True,
                           stdout=subprocess.DEVNULL)

        run = subprocess.run(['ansible-playbook', playbook], env=env, cwd=work,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        counts = fleet_test.recap(run.stdout)
        print('PLAY RECAP' + run.stdout.split('PLAY RECAP')[-1].rstrip())
        changed = sum(1 for c in counts.values() if c.get('changed'))
        if run.returncode != 0 or len(counts) != IMAGES + FOLDERS or changed != IMAGES + FOLDERS:
            fleet_test.fail('%d of %d hosts changed, status %d' % (changed, IMAGES + FOLDERS, run.returncode),
                            run.stdout)
        for name, host in list(hosts.items())[:IMAGES]:
            if image_files(host['machine'], work) != folder_files(host['twin']):
                fleet_test.fail('%s differs from its twin folder configured by hand' % name)

        # kade_settings and kade_info on images; the twins given the same
        # document by hand.
        document = os.path.join(work, 'site.toml')
        with open(document, 'w') as f:
            f.write('[names]\ndomain = "site.example"\nname-servers = ["10.1.1.2", "10.1.1.3"]\n')
        subprocess.run([kade, 'apply', hosts[DECLARED]['twin'], document], check=True, stdout=subprocess.DEVNULL)
        settings = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'image_settings_playbook.yml')
        run = subprocess.run(['ansible-playbook', settings], env=env, cwd=work,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        counts = fleet_test.recap(run.stdout)
        print('PLAY RECAP' + run.stdout.split('PLAY RECAP')[-1].rstrip())
        if (run.returncode != 0 or set(counts) != {DECLARED, READ} or counts[DECLARED].get('changed') != 1
                or counts[READ].get('changed') != 0 or counts[READ].get('ok') != 2):
            fleet_test.fail('settings on images: status %d, recap %s' % (run.returncode, counts), run.stdout)
        if image_files(hosts[DECLARED]['machine'], work) != folder_files(hosts[DECLARED]['twin']):
            fleet_test.fail('%s differs from its twin folder given the same settings by hand' % DECLARED)
        print('image fleet test: %d images and %d folders, then kade_settings and kade_info on two images, %.1f s'
              % (IMAGES, FOLDERS, time.monotonic() - started))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
