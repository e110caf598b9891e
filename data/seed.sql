-- Rows installed with the database. @FACTORY_DIGEST@ is replaced by the
-- digest of the configured factory password when the file is made.

INSERT INTO [用户] VALUES (NULL, '超级管理员', '@FACTORY_DIGEST@',
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);

INSERT INTO [列表菜单] VALUES ('Bar', '基本数据', '0', 1, NULL);
INSERT INTO [列表菜单] VALUES ('Bar', '日常操作', '0', 2, NULL);
INSERT INTO [列表菜单] VALUES ('Bar', '系统维护', '0', 3, NULL);
INSERT INTO [列表菜单] VALUES ('Bar', '帮助', '0', 4, NULL);

INSERT INTO [列表菜单] VALUES ('Item', '幼儿档案资料', '基本数据', 1, 1);
INSERT INTO [列表菜单] VALUES ('Item', '教职工档案资料', '基本数据', 2, 2);
INSERT INTO [列表菜单] VALUES ('Item', '介绍人信息', '基本数据', 3, 3);
INSERT INTO [列表菜单] VALUES ('Item', '班级设置', '基本数据', 4, 4);
INSERT INTO [列表菜单] VALUES ('Item', '收费标准设置', '基本数据', 5, 5);
INSERT INTO [列表菜单] VALUES ('Item', '工资标准设置', '基本数据', 6, 6);
INSERT INTO [列表菜单] VALUES ('Item', '幼儿园设置', '基本数据', 7, 7);

INSERT INTO [列表菜单] VALUES ('Item', '日常工作', '日常操作', 1, 8);
INSERT INTO [列表菜单] VALUES ('Item', '幼儿收退费', '日常操作', 2, 9);
INSERT INTO [列表菜单] VALUES ('Item', '幼儿体检', '日常操作', 3, 10);
INSERT INTO [列表菜单] VALUES ('Item', '支付工资', '日常操作', 4, 11);
INSERT INTO [列表菜单] VALUES ('Item', '支付佣金', '日常操作', 5, 12);
INSERT INTO [列表菜单] VALUES ('Item', '其他收支', '日常操作', 6, 13);
INSERT INTO [列表菜单] VALUES ('Item', '借贷登记', '日常操作', 7, 14);
INSERT INTO [列表菜单] VALUES ('Item', '欠费查询', '日常操作', 8, 23);
INSERT INTO [列表菜单] VALUES ('Item', '收支概览', '日常操作', 9, 24);

INSERT INTO [列表菜单] VALUES ('Item', '操作权限', '系统维护', 1, 15);
INSERT INTO [列表菜单] VALUES ('Item', '数据备份', '系统维护', 2, 16);
INSERT INTO [列表菜单] VALUES ('Item', '数据恢复', '系统维护', 3, 17);
INSERT INTO [列表菜单] VALUES ('Item', '数据压缩', '系统维护', 4, 18);
INSERT INTO [列表菜单] VALUES ('Item', '初始化系统', '系统维护', 5, 19);

INSERT INTO [列表菜单] VALUES ('Item', '帮助内容', '帮助', 1, 20);
INSERT INTO [列表菜单] VALUES ('Item', '更新检测', '帮助', 2, 21);
INSERT INTO [列表菜单] VALUES ('Item', '关于...', '帮助', 3, 22);
