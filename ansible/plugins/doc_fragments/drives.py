# -*- coding: utf-8 -*-
# The option drives, which every module that takes a machine has.

from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):
    DOCUMENTATION = r'''
options:
  drives:
    description:
      - For a disk image whose drives kade finds itself, the partitions of drive letters, each key a letter
        and its value the partition that gets it, as kade's C(--drive C=2); the others follow on the letters left.
      - Not for a machine directory, nor for an image with a description stored beside it.
    type: dict
'''
